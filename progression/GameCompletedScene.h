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
// For now it shows the result, the scores, the hearts and a back button; the back button and the
// back key lead to the story list after a story's last stage, to the stage list after any other
// stage, and to the home screen after a special or an online match. While a tutorial is pending
// its buttons do nothing, but the back key still leaves.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>

#include "core/VLayer.h"
#include "engine/base/Value.h"
#include "match/MatchParameterMap.h"

namespace engine {
class Scene;
}

class GameCompletedScene : public VLayer {
public:
    static constexpr const char* kResultName = "result";
    static constexpr const char* kScoresName = "scores";
    static constexpr const char* kBackName = "back";
    static constexpr int kBackTag = 7;
    static constexpr int kTutorialOkTag = 10;
    static constexpr const char* kTutorialOkName = "tutorial_ok";
    // The tutorial pictures, each node named after its picture: the online one, and the two steps
    // of the single-player one.
    static constexpr const char* kOnlineTutorialPicture = "tutorial/mp2.png";
    static constexpr const char* kFirstTutorialPicture = "tutorial/new1.png";
    static constexpr const char* kSecondTutorialPicture = "tutorial/new2.png";
    // Followed by the heart's number 0 to 4.
    static constexpr const char* kHeartPrefix = "life_";
    static constexpr const char* kShowDialogKey = "show-dialog";
    static constexpr float kShowDialogDelay = 1.0f;
    static constexpr const char* kHeartsKey = "update-hearts";
    static constexpr float kHeartsInterval = 3.0f;
    // The player scores that end a match before its end: the player's third empty turn in a row or
    // a lost connection, and quitting an online match (counted as two losses).
    static constexpr std::int64_t kEmptyTurnsOrDisconnected = -1;
    static constexpr std::int64_t kQuitOnline = -2;
    // Single-player results past this level ask for the full-screen ad.
    static constexpr int kAdAfterLevel = 3;
    static constexpr int kNoCompletedStory = -1;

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

    void onClick(engine::Ref* node) override;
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

private:
    GameCompletedScene() = default;
    bool setUp();

    void countOnlineResult();
    void takeLifeForLoss();
    void reportOnlineMatch();
    void advanceStory();
    void advanceHardMode(int character, int stage);
    void advanceNormalMode(int character, int stage);
    void reportStage(int character, int stage);
    void advanceOnlineChallenges();
    void addResult();
    const char* difficulty() const;
    float base() const;
    void addTutorialOk(const engine::Vec2& position);
    void endTutorialStep();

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
};
