// MultiPlayerMatchingScene: the screen between a request for an online match and the match
// itself. It finds the opponent in one of four modes (a quick match that widens its search and
// falls back to the disguised bot, a challenge with its invitation push, accepting a challenge,
// a rematch with the last opponent), shows both players, then draws the match's rule on the
// room creator's device, runs the slot strip that lands on the rule's mascot, counts down, lets
// the other device toss for who moves first, and opens the match screen.
//
// Promises:
// - Every step runs on the frame clock under the screen's keyed one-shots, which stop when the
//   screen leaves the running scene; an opponent found cancels the widening and the bot.
// - What the other device sends ("gi", "gb") is checked before it counts: a message that is not
//   an object, or a member of the wrong type, reads as missing; a rule outside the rules copies
//   nothing and shows no mascot; a second rule, or a toss the room creator did not wait for, is
//   ignored. So exactly one device of a match ends with "game_creator" true.
// - The room creator waits for the toss at most kTossWaitSeconds after its last count; then the
//   connection is closed and "No opponent found." shown, and a later toss is ignored.
// - The invitation push is a JSON document written member by member: texts from outside (the
//   push token, the ids, the names) are escaped and can never add members.
// - Against the disguised bot nothing leaves the device, and the match opens with the player
//   moving first.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/VGame.h"
#include "core/VLayer.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
class Scene;
class SkeletonNode;
}  // namespace engine

class Avatar;
class VLabel;

class MultiPlayerMatchingScene : public VLayer {
public:
    // Modes.
    static constexpr int kQuickMatchMode = 2;
    static constexpr int kChallengeMode = 3;
    static constexpr int kAcceptMode = 4;
    static constexpr int kReMatchMode = 5;

    static constexpr int kBackTag = 1;
    static constexpr int kTutorialOkTag = 2;

    static constexpr int kRuleCount = 10;
    // The mascot folder of each multiplayer rule.
    static const std::array<std::string, kRuleCount> EXPRESSION_PATH;
    static constexpr const char* kRulesFile = "multiplayer.json";

    static constexpr float kWideningDelay = 12.0f;
    static constexpr float kBotDelay = 20.0f;
    static constexpr float kChallengeStartDelay = 2.5f;
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kWidenedRequestDelay = 1.0f;
    static constexpr float kTutorialBotDelay = 1.0f;
    static constexpr float kRulePickDelay = 1.0f;
    static constexpr float kTossSentStartDelay = 0.3f;
    static constexpr float kTossReceivedStartDelay = 1.0f;
    static constexpr float kTossWaitSeconds = 10.0f;
    static constexpr float kFadeSeconds = 0.25f;

    // Keyed one-shots.
    static constexpr const char* kFirstEnterKey = "first-enter";
    static constexpr const char* kResetCriteriaKey = "reset-qm-criteria";
    static constexpr const char* kWidenedRequestKey = "widened-request";
    static constexpr const char* kBotKey = "bot-schedule";
    static constexpr const char* kRulePickKey = "gi-action";
    static constexpr const char* kStartKey = "start-action";
    static constexpr const char* kTossWaitKey = "gb-wait";

    // Search stages, reported with the match's start.
    static constexpr const char* kStageSearching = "Matching1";
    static constexpr const char* kStageWidened = "Matching2";
    static constexpr const char* kStageBot = "Bot";

    static constexpr const char* kBotId = "bot";
    static constexpr const char* kTutorialBotName = "Duzo";
    static constexpr const char* kBotName = "guest";
    static constexpr int kBotVersion = 4;

    // The status lines.
    static constexpr const char* kSearchingText = "Searching for Opponent";
    static constexpr const char* kPleaseWaitText = "Please wait...";
    static constexpr const char* kUnableToConnectText = "Unable to connect to the server.";
    static constexpr const char* kNoOpponentText = "No opponent found.";
    static constexpr const char* kDeclinedText = "Invitation declined.";
    static constexpr const char* kInvitedText = " has been invited...";

    // Node names, for tests.
    static constexpr const char* kSlotStripName = "slot_strip";
    static constexpr const char* kInfoCardName = "rule_info";
    static constexpr const char* kCountdownName = "countdown";
    static constexpr const char* kChosenMascotName = "chosen_mascot";
    static constexpr const char* kTutorialPictureName = "tutorial";

    // Each returns a new scene holding the screen, or nullptr when it could not be built; the
    // caller replaces the running scene with it.
    static engine::Scene* createSceneForQuickMatch();
    static engine::Scene* createSceneForChallenge(const std::string& id, const std::string& name,
                                                  int xp, bool byRefNumber);
    static engine::Scene* createSceneForAcceptChallenge(const std::string& roomId,
                                                        const std::string& id,
                                                        const std::string& name, int xp);
    static engine::Scene* createSceneForReMatch();

    ~MultiPlayerMatchingScene() override;
    // The search asks the server nothing more: its first request, its widened one and the wait
    // for the computer are called off. For a screen about to be left.
    void stopSearching();
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    // Finding the opponent.
    void beginQuickMatch();
    void beginChallenge();
    void acceptChallenge();
    void handleOpponentFound();
    void showOpponentUI(const std::string& id, const std::string& name, int xp, int icon);
    void showOpponentLeftUI();
    void clearOpponentUI();
    // true arms the timer, false cancels it.
    void resetQuickMatchCriteria(bool arm);
    void prepareBot(bool arm);
    void sendInvitationPush();

    // From the opponent to the match screen.
    void sendGIAction();
    void startSlotAnimation();
    void prepareSlotAnimation();
    void handleTutorial();
    void beginGameStartCountDown();
    void startGame(float delay);

    int getMode() const { return mode_; }
    int getRuleIndex() const { return ruleIndex_; }
    // The three decoy rules, in strip order; empty before the strip is built.
    const std::vector<int>& getDecoyRules() const { return decoyRules_; }
    int getCountdownValue() const { return countdownValue_; }
    const std::string& getSearchStage() const { return searchStage_; }
    const engine::ValueMap& getBotParameterMap() const { return botParameterMap_; }
    bool isTutorialBot() const { return tutorialBot_; }
    VLabel* getStatusLabel() const { return statusLabel_; }
    engine::Node* getBackButton() const { return backButton_; }
    engine::SkeletonNode* getSearchingAnimation() const { return searchingAnimation_; }
    Avatar* getOpponentAvatar() const { return opponentAvatar_; }
    VLabel* getOpponentNameLabel() const { return opponentName_; }
    engine::Node* getSlotStrip() const { return slotStrip_; }

private:
    MultiPlayerMatchingScene() = default;
    bool setUp();
    void buildPanels();
    void start();
    void widenSearch();
    void startBot();
    void handleInGameMessage();
    void receiveRule(int rule);
    void receiveToss(bool opponentIsCreator);
    void toss();
    void countdownTick();
    void land();
    void showInfoCard(engine::Node* mascot);
    void closeTutorial();
    void openMatch();
    void setStatus(const std::string& text);
    void setBackVisible(bool visible);
    void hideSearching();
    // The bot parameter map when it is not empty, else the match-server client's map.
    engine::ValueMap& mapInUse();
    engine::Node* createMascot(int rule, float x, float scale);

    int mode_ = kQuickMatchMode;
    float wideningDelay_ = kWideningDelay;
    float botDelay_ = kBotDelay;
    bool tutorialBot_ = false;
    bool byReferenceNumber_ = false;
    bool firstEnter_ = true;
    // Whether this device made the room and so draws the rule; fixed once the opponent is known,
    // whatever the toss later writes into the map.
    bool roomCreator_ = false;
    bool opponentKnown_ = false;
    bool ruleReceived_ = false;
    bool tossDone_ = false;
    int slotSoundId_ = VGame::kNoSound;
    int countdownSoundId_ = VGame::kNoSound;
    int opponentXp_ = 0;
    int ruleIndex_ = -1;
    int countdownValue_ = 0;
    std::vector<int> decoyRules_;
    std::string searchStage_;
    std::string opponentId_;
    std::string opponentNameText_;
    std::string roomId_;
    engine::ValueMap botParameterMap_;
    std::string ruleInfo_;

    engine::Node* backButton_ = nullptr;
    engine::SkeletonNode* searchingAnimation_ = nullptr;
    Avatar* ownAvatar_ = nullptr;
    VLabel* ownName_ = nullptr;
    Avatar* opponentAvatar_ = nullptr;
    VLabel* opponentName_ = nullptr;
    VLabel* statusLabel_ = nullptr;
    VLabel* countdownLabel_ = nullptr;
    engine::Node* slotStrip_ = nullptr;
    engine::Node* chosenMascot_ = nullptr;
    engine::Node* decoy2_ = nullptr;
    engine::Node* decoy3_ = nullptr;
};
