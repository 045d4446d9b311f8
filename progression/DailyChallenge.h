// DailyChallenge: the daily challenges' store and progress, and the dialog that shows them.
//
// The store (all static): three tasks are active at a time, drawn by rarity from the definitions
// of "dailychallenges/data.json" (a challenge is its position in that array). The active set,
// each challenge's completion flag and count, and the queue of completed challenges whose reward
// dialog has not been shown live in the key-value store; the set expires at the end of the
// Eastern day (a fixed UTC-5) on which it was drawn. Other parts of the game report events with
// progressChallenge and checkWordUsed, which count against the set held in memory: start() loads
// it, every draw replaces it.
//
// Promises of the store:
// - A challenge is completed, and queued for its reward, at most once per activation: a count
//   that has reached its target never completes it again, not even after the set was cleared.
// - A "login" or "invite" challenge stays completed for ever and is never drawn again; every other
//   challenge loses its flag when the set holding it is cleared.
// - Indices handed out (the draw, the in-memory set, the queue) are definitions of the loaded
//   file: stored indices the file does not define are left out of the in-memory set and dropped
//   from the queue when it is read. Stored texts that are not JSON arrays read as empty lists;
//   the definitions file missing or unreadable gives no definitions, an empty draw and no
//   progress. Nothing here throws or crashes on bad data.
// - Each queue entry taken off the queue pays its reward once, however often a dialog is built
//   for it (takeRewardDue).
// - The expiry and the reminder depend only on the wall clock, never on the machine's time zone.
//
// The dialog (createDialog, on the home screen's overlay): the title, the countdown to the daily
// reset (refreshed every 30 seconds; at 0 the dialog closes), the three cards of the set in a
// clipping window, and the reset button. Opened on an expired set it clears it, draws a new one
// and spins the cards in like a slot machine, with the spin and landing sounds; otherwise the
// stored set stands in place at once. Each card's GO button (ChallengeWidget) starts what its
// task asks for. A reset with every challenge done replaces the dialog by a fresh one at once;
// with a challenge unfinished the confirmation (ChallengeResetDialog) takes its place. Either
// way exactly one new challenges dialog follows a reset. Once hidden it stops its refresh, stops
// the last sound and posts "EVENT_CHECK_CHALLENGE_COMPLETE".
//
// Promises of the dialog:
// - The steps it schedules (the reset button, the cards, the countdown) are its own timers and
//   die with it: a dialog replaced before they run never runs them.
// - The handlers that replace it (the reset button, "EVENT_RESET_CHALLENGE") keep it alive until
//   they return and use nothing of it once the new dialog is up.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/VDialog.h"
#include "core/VGame.h"
#include "engine/base/Ref.h"
#include "progression/ChallengeDefinition.h"
#include "rapidjson/document.h"

class ChallengeRandom;
class VLabel;

namespace engine {
class ClippingNode;
}

class DailyChallenge : public VDialog {
public:
    class ChallengeWidget;

    ~DailyChallenge() override;

    // The dialog of the active set: a built, autoreleased dialog on the overlay, or nullptr; the
    // caller shows it.
    static DailyChallenge* createDialog(engine::LayerColor* overlay);

    static constexpr const char* kDefinitionsFile = "dailychallenges/data.json";

    // Key-value store keys; i is the definition index in decimal.
    static constexpr const char* kActiveChallengesKey = "active_challenges";
    static constexpr const char* kExpiresInKey = "challenges_expires_in";
    static constexpr const char* kPendingToShowKey = "challenges_pending_to_show";
    static constexpr const char* kCompletedPrefix = "chal_completed_";  // + i
    static constexpr const char* kProgressPrefix = "progress_";         // + i
    static constexpr const char* kFirstSlotKey = "first-slot";

    // The tasks.
    static constexpr const char* kLogin = "login";
    static constexpr const char* kInvite = "invite";
    static constexpr const char* kPlayNewWords = "play_new_words";
    static constexpr const char* kStartsWith = "starts_with";
    static constexpr const char* kEndsWith = "ends_with";
    static constexpr const char* kWinMultiplayer = "win_multiplayer";
    static constexpr const char* kWinMultiplayerRow = "win_multiplayer_row";
    static constexpr const char* kCompleteMultiplayer = "complete_multiplayer";
    static constexpr const char* kSpecialJson = "special_json";

    static constexpr const char* kCommon = "common";
    static constexpr const char* kRare = "rare";
    static constexpr const char* kLegendary = "legendary";

    static constexpr std::size_t kSetSize = 3;
    // The login challenge, marked completed at start for a player already logged in.
    static constexpr int kLoginChallenge = 4;
    // The set of the first draw on an installation, in card order.
    static constexpr std::array<int, kSetSize> kFirstSet = {34, 35, 36};
    static constexpr int kNoChallenge = -1;
    // The highest roll (of 1 to 100) that draws a common challenge, and a rare one.
    static constexpr int kCommonRollMax = 79;
    static constexpr int kRareRollMax = 98;

    // Loads the definitions and, when the stored set has not expired, the in-memory set from it.
    static void start();
    // Drops the definitions and the in-memory set.
    static void stop();

    static bool isChallengesExpired();
    // Minutes since the epoch at which the stored set expires; 0 when there is none.
    static std::int64_t getChallengesExpireTimeInMins();
    // Expires the set at 23:59 Eastern time today and asks the host for the expiry reminder.
    static void resetNewChallengesTime();

    static std::vector<int> getActiveChallenges();
    // Stores a new set: its counts start again at 0 and it expires at the end of today.
    static void setActiveChallenges(const std::vector<int>& indices);
    // Clears the stored set (it then counts as expired) and the completion flags of its
    // challenges, login and invite excepted. Challenges of the cleared set that were still
    // unfinished keep counting until the next draw; those it had completed no longer count.
    static void clearActiveChallenges();

    static bool isChallengeCompleted(int index);
    // Marks the challenge completed and, with queue, queues it for its reward dialog; nothing
    // when it already is.
    static void setChallengeCompleted(int index, bool queue);
    static int getProgress(int index);
    static void updateProgress(int index, int value);
    // Counts one event; true when the count advanced or this event completed the challenge.
    static bool incrementProgress(int index);

    // The progress report of the rest of the game. value: 1 for a counted event, 0 for an online
    // loss ("win_multiplayer_row" starts again), the definition index for "special_json"; word:
    // the played word for "play_new_words". The third and last arguments carry nothing (callers
    // pass 0 and "").
    static void progressChallenge(const std::string& action, int value, int unused,
                                  const std::string& word, const std::string& unusedText);
    // A word of two or more letters that the player scored: counts the prefix and suffix tasks.
    static void checkWordUsed(const std::string& word);

    // The most recently queued completed challenge, taken off the queue; kNoChallenge when none.
    static int popPendingCompletedChallenge();
    // The player's reset of the daily set: clears it and posts "EVENT_RESET_CHALLENGE".
    static void resetActiveChallenges();

    // Draws a new set by rarity from the challenges not completed, makes it the stored and the
    // in-memory set and returns it in card order. The challenges dialog clears an expired set
    // first, so that its challenges can be drawn again; those of a cleared set that completed
    // after the clear lose their flag here.
    static std::vector<int> drawNewChallenges();
    static std::vector<int> drawNewChallenges(ChallengeRandom& random);

    static int getDefinitionCount();
    static bool isDefined(int index);
    // The definition at index; an empty one (a task that never counts) outside the array.
    static ChallengeDefinition getDefinition(int index);
    // The definition's JSON object (for the special match's opponent); nullptr outside the array.
    static const rapidjson::Value* getDefinitionJSON(int index);

    // The parsed definitions file; always an array once start() or stop() has run.
    static rapidjson::Document s_ChallengesJSONArray;
    // The in-memory set: each challenge's action and definition index, in set order.
    static std::vector<std::string> s_ChallengesActions;
    static std::vector<int> s_ChallengesIndexes;
    // The player's word that has just advanced a challenge; the match screen marks its bubble and
    // empties it.
    static std::string s_CheckedProgressedWord;

    // Tags of the dialog's buttons.
    static constexpr int kResetTag = 1;
    static constexpr const char* kMenuOpenedReport = "Daily Challenge Menu Opened";
    static constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
    static constexpr const char* kSpinSound = "sounds/GSpar_DailyChallenge_Spin.mp3";
    static constexpr float kDialogWidth = 820;
    static constexpr float kDialogHeight = 1180;
    static constexpr float kWindowWidth = 760;
    static constexpr float kWindowHeight = 630;
    // The countdown's refresh, and the keys of the one-shot steps of the opening.
    static constexpr float kRefreshSeconds = 30;
    static constexpr const char* kRefreshKey = "minute-update";
    static constexpr const char* kResetButtonKey = "reset-button";
    static constexpr const char* kSlotAnimsKey = "slot-anims";
    // When the opening's steps run: with a new draw, and without.
    static constexpr float kResetButtonDelayDrawing = 0.44f;
    static constexpr float kSlotAnimsDelayDrawing = 0.65f;
    static constexpr float kStepDelayStanding = 0.1f;
    // How many blurred pictures run before each card of a draw, and the height of each card in
    // the window, top to bottom.
    static constexpr std::array<int, kSetSize> kBlurCounts = {15, 20, 25};
    static constexpr std::array<float, kSetSize> kCardHeights = {515, 310, 105};
    // The spacing of the blurred pictures, which also delays each card: n pictures, n steps.
    static constexpr float kBlurStep = 0.11f;
    // From the start of a card's run into the window to its rest, after bouncing past its place
    // and back; the spin sound stops as the last card starts its last bounce, this long before.
    static constexpr float kCardEntrySeconds = 0.535f;
    static constexpr float kLastBounceSeconds = 0.06f;

    // Chooses the set to show (a new draw or the stored set) and creates its cards.
    void populateSlots();
    // Creates the card of the definition at the height y of the window; in a new draw it runs
    // in behind blurCount blurred pictures, and the last card's landing ends the spin sound. The
    // flag has no effect.
    void slot(int index, int blurCount, float y, bool flag, bool last);
    // Shows the minutes to the reset, and closes the dialog once there are none.
    void minuteUpdateCallback(float seconds);
    // Puts a fresh challenges dialog in this one's place and shows it.
    void handleResetChallenge();

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

    // The countdown text, such as "01:05".
    static std::string countdownText(std::int64_t minutesLeft);
    bool isNewDraw() const { return newDraw_; }
    std::string getCountdownText() const;
    const std::vector<engine::RefPtr<ChallengeWidget>>& getCards() const { return cards_; }
    engine::ClippingNode* getWindow() const { return window_; }
    int getSpinSoundId() const { return spinSoundId_; }

    // True once for each index that popPendingCompletedChallenge handed out: the reward of that
    // queue entry is then to be paid, and no second time.
    static bool takeRewardDue(int index);

private:
    DailyChallenge() = default;
    bool build(engine::LayerColor* overlay);
    void addLabels();
    void addResetButton();
    // The challenges the cards show, in card order: a new draw, or the stored set, without the
    // indices the definitions file does not hold.
    std::vector<int> setToShow();

    int spinSoundId_ = VGame::kNoSound;
    bool newDraw_ = false;
    VLabel* countdown_ = nullptr;
    engine::ClippingNode* window_ = nullptr;
    std::vector<engine::RefPtr<ChallengeWidget>> cards_;

    // Queue entries taken off the queue whose reward has not been paid yet.
    static std::vector<int> s_RewardsDue;
};
