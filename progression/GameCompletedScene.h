// GameCompletedScene: the results screen that follows every match: a story stage, a daily special
// match or an online match. Creating it does all of the match's bookkeeping, once, before it is
// first drawn, in this order: the match's new words saved (while the match's word engine still
// exists), online wins and losses counted, the match-in-progress flag cleared and flushed, brain
// power stored (so a stage won now counts from the next match on), a life taken for a lost match,
// the story or hard-mode frontier moved, the daily challenges advanced, the analytics reports sent
// and, after a single-player match past level 3, the full-screen ad asked for. One second later it
// shows a pending results tutorial or else the most recently completed daily challenge; the hearts
// are drawn at once and every 3 seconds.
//
// It shows the win or loss banner with both players, the winner's larger, and one positive
// button whose tag is the screen's state: Continue or Retry after a single-player match, Rematch
// after an online one, turning into "* * *" while the own request waits, Accept when the opponent
// asked, and Back to Lobby once the opponent or the connection is gone. Retry needs a life. Online
// it also shows the emoji row; after a won single-player match the video offer. The back button
// and the back key lead to the story list after a story's last stage, to the stage list after any
// other stage, to the lobby after an online match (closing the connection) and home after a
// special match.
//
// Promises:
// - The rematch handshake with the other device's results screen ends with both in the rematch
//   scene, also when both ask at once; this screen starts the rematch scene at most once, however
//   many requests or acceptances arrive. The rematch keeps only the room and the opponent, with
//   "game_rematch", in the match-server client's map.
// - Messages from the other device are read by ResultsMessage: anything malformed is ignored.
// - While a tutorial is pending its buttons do nothing, but the back key still leaves.
//
// Thread rules: main thread only. The hearts timer and the event listeners run only while the
// screen is in the running scene.
#pragma once

#include <cstdint>
#include <string>

#include "core/VLayer.h"
#include "engine/base/Value.h"
#include "match/MatchParameterMap.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class Avatar;
class VLabel;

class GameCompletedScene : public VLayer {
public:
    // The tags of the screen's buttons; the positive button's tag is the screen's state.
    static constexpr int kUsedTag = -1;
    static constexpr int kContinueTag = 1;
    static constexpr int kRetryTag = 2;
    static constexpr int kRematchTag = 3;
    static constexpr int kLobbyTag = 4;
    static constexpr int kAcceptTag = 5;
    static constexpr int kWaitingTag = 6;
    static constexpr int kBackTag = 7;
    static constexpr int kEmojiTag = 8;
    static constexpr int kVideoTag = 9;
    static constexpr int kTutorialOkTag = 10;
    static constexpr int kHeartsTag = 11;

    // Node names, for tests and the scripted player.
    static constexpr const char* kBannerName = "banner";
    static constexpr const char* kBannerTextName = "bannerText";
    static constexpr const char* kSlabName = "slab";
    static constexpr const char* kBandName = "band";
    static constexpr const char* kBackName = "back";
    static constexpr const char* kPositiveName = "positive";
    static constexpr const char* kMessageName = "message";
    static constexpr const char* kPlayerAvatarName = "playerAvatar";
    static constexpr const char* kOpponentAvatarName = "opponentAvatar";
    static constexpr const char* kPlayerNameName = "playerName";
    static constexpr const char* kOpponentNameName = "opponentName";
    static constexpr const char* kVersusName = "versus";
    static constexpr const char* kTipName = "tip";
    static constexpr const char* kHeartsAreaName = "heartsArea";
    // The video offer's two pictures, alternating from one offer to the next.
    static constexpr const char* kFirstOfferName = "EndOFGameA";
    static constexpr const char* kSecondOfferName = "EndOFGameB";
    static constexpr const char* kTutorialOkName = "tutorial_ok";
    // The tutorial pictures, each node named after its picture: the online one, and the two steps
    // of the single-player one.
    static constexpr const char* kOnlineTutorialPicture = "tutorial/mp2.png";
    static constexpr const char* kFirstTutorialPicture = "tutorial/new1.png";
    static constexpr const char* kSecondTutorialPicture = "tutorial/new2.png";
    // Followed by the heart's number 0 to 4.
    static constexpr const char* kHeartPrefix = "life_";

    // The positive button's labels.
    static constexpr const char* kContinueLabel = "Continue";
    static constexpr const char* kRetryLabel = "Retry";
    static constexpr const char* kRematchLabel = "Rematch";
    static constexpr const char* kLobbyLabel = "Back to Lobby";
    static constexpr const char* kAcceptLabel = "Accept";
    static constexpr const char* kWaitingLabel = "* * *";
    // The message line's texts; the request names the opponent.
    static constexpr const char* kWaitingMessage = "Waiting on opponent.";
    static constexpr const char* kRequestedMessage = " requested a rematch!";
    static constexpr const char* kAcceptedMessage = "Rematch Accepted!";
    static constexpr const char* kOpponentLeftMessage = "Your opponent has left the game.";
    static constexpr const char* kDisconnectedMessage = "You have been disconnected.";
    static constexpr const char* kQuitMessage = "You have quit the game.";

    static constexpr const char* kShowDialogKey = "show-dialog";
    static constexpr float kShowDialogDelay = 1.0f;
    static constexpr const char* kHeartsKey = "update-hearts";
    static constexpr float kHeartsInterval = 3.0f;
    static constexpr float kLeaveFadeTime = 0.25f;
    // The player scores that end a match before its end: the player's third empty turn in a row or
    // a lost connection, and quitting an online match (counted as two losses).
    static constexpr std::int64_t kEmptyTurnsOrDisconnected = -1;
    static constexpr std::int64_t kQuitOnline = -2;
    // Single-player results past this level ask for the full-screen ad.
    static constexpr int kAdAfterLevel = 3;
    static constexpr int kNoCompletedStory = -1;
    // The counter of video offers and its first value.
    static constexpr const char* kVideoCountKey = "reward_video_count";
    static constexpr int kFirstVideoCount = 1;

    // map: a copy of the finished match's parameter map; the scores as the match screen hands
    // them. nullptr, with nothing booked, when the screen cannot be built.
    static engine::Scene* createScene(const engine::ValueMap& map, std::int64_t playerScore,
                                      std::int64_t opponentScore, bool won,
                                      bool playerPanelInFront);

    // The full-screen ad after a single-player match past level 3.
    void showInterstitial();
    // The one-shot step a second after creation: the pending tutorial, else one completed
    // challenge's dialog.
    void showDialogs();
    // The results tutorials: the online one, or the first of the two single-player steps.
    void handleTutorial();
    // The second single-player step.
    void handleTutorial2();
    // Draws the five hearts from the lives' fill levels; keeps the drawing when the lives give
    // fewer than five.
    void updateHearts(float dt);
    // Leaves the rematch's starting map in the match-server client: the room, the opponent and
    // "game_rematch", nothing else.
    void resetGameRules();
    // resetGameRules(), then the rematch scene; once per screen.
    void rematchMultiplayer();

    void onEnter() override;
    void onClick(engine::Ref* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    const engine::ValueMap& getMatchParameterMap() const { return map_.values(); }
    std::int64_t getPlayerScore() const { return playerScore_; }
    std::int64_t getOpponentScore() const { return opponentScore_; }
    bool isWon() const { return won_; }
    bool isOnline() const { return online_; }
    bool isPlayerPanelInFront() const { return playerPanelInFront_; }
    // The story this match completed for the first time (1-based), else kNoCompletedStory.
    int getCompletedStory() const { return completedStory_; }
    bool isTutorialPending() const { return tutorialPending_; }
    bool isRematchStarted() const { return rematchStarted_; }
    engine::Sprite* getPositiveButton() const { return positive_; }
    const std::string& getPositiveLabel() const;
    const std::string& getMessage() const;
    Avatar* getPlayerAvatar() const { return playerAvatar_; }
    Avatar* getOpponentAvatar() const { return opponentAvatar_; }

private:
    GameCompletedScene() = default;
    bool setUp();

    // The bookkeeping.
    void countOnlineResult();
    void takeLifeForLoss();
    void reportOnlineMatch();
    void advanceStory();
    void advanceHardMode(int character, int stage);
    void advanceNormalMode(int character, int stage);
    void reportStage(int character, int stage);
    void advanceOnlineChallenges();
    const char* difficulty() const;

    // What the screen shows.
    void addBackground();
    void addVideoOffer();
    void addBand();
    void addTip();
    void addPositiveButton();
    void addBanner();
    void addPlayers();
    Avatar* addPlayer(Avatar* avatar, const std::string& name, bool winner, float x, float y,
                      const char* avatarName, const char* labelName, int order);
    void addMessage();
    void addEmojiRow();
    void addHeartsArea();
    float base() const;
    // A node that pops in from nothing to its scale after the delay (before the time scale).
    void popIn(engine::Node* node, float delay);
    void addTutorialOk(const engine::Vec2& position);
    void endTutorialStep();

    // The buttons and the rematch.
    void setPositive(const char* label, int tag);
    void setMessage(const std::string& text);
    void retry();
    void requestRematch();
    void backToLobby();
    void watchVideo(engine::Node* button);
    void tapEmoji(engine::Node* emoji);
    void onInGameMessage();
    void onRematchRequested();
    void onRematchAccepted();
    void cannotContinue(const char* message);
    std::string rematchReportBody() const;

    MatchParameterMap map_;
    std::int64_t playerScore_ = 0;
    std::int64_t opponentScore_ = 0;
    bool won_ = false;
    bool online_ = false;
    bool playerPanelInFront_ = false;
    int completedStory_ = kNoCompletedStory;
    bool tutorialPending_ = false;
    // Which tutorial step an OK ends: 0 none, else the step's number.
    int tutorialStep_ = 0;
    bool heartsDrawn_ = false;
    bool rematchStarted_ = false;

    engine::Sprite* positive_ = nullptr;
    VLabel* positiveLabel_ = nullptr;
    VLabel* message_ = nullptr;
    Avatar* playerAvatar_ = nullptr;
    Avatar* opponentAvatar_ = nullptr;
    VLabel* playerName_ = nullptr;
    VLabel* opponentName_ = nullptr;
};
