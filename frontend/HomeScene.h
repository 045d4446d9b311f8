// HomeScene: the home screen, the game's main menu and the screen every other screen returns to.
// A story half on the left and a multiplayer half on the right, each with its character, and the
// buttons for the daily challenges, feedback, the dictionary, statistics and settings.
//
// Promises, when it is created, in this order:
// - An abandoned match (its in-progress flag still set) is settled: the flag is cleared and
//   flushed at once, then a life is taken, and for a multiplayer match a loss is counted.
// - The first-run tutorial (the auto-complete tutorial pending on the first story level) blocks
//   every button but the story half, which then opens the story list through a fade.
// - The first home screen of the process looks for a pending invitation; when none is shown and
//   the screen is not blocked, it offers the daily challenges (when the splash asked for them) or
//   shows the rewards of the queued completed challenges, one after another, newest first.
// - The daily-reward tutorial, once the results tutorial is done, blocks the screen until its OK.
// Guests get the login prompt instead of the lobby and the statistics. The back key leaves the
// game: the end of the game is reported, the game-wide state writes whatever is still pending and
// goes, the daily challenges stop, and the frame loop ends.
//
// Thread rules: main thread only. Its keyed timers run only while it is the running screen.
#pragma once

#include <string>

#include "core/VLayer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class HomeScene : public VLayer {
public:
    // Button tags.
    static constexpr int kStoryTag = 1;
    static constexpr int kMultiplayerTag = 2;
    static constexpr int kStatsTag = 4;
    static constexpr int kSettingsTag = 5;
    static constexpr int kFeedbackTag = 7;
    static constexpr int kDailyChallengeTag = 8;
    static constexpr int kDictTag = 9;
    static constexpr int kTutorialOkTag = 10;

    // Names of the nodes the transitions move, for tests and the scripted player.
    static constexpr const char* kStoryHalfName = "storyHalf";
    static constexpr const char* kStoryCharacterName = "storyCharacter";
    static constexpr const char* kBrainPowerName = "brainPower";
    static constexpr const char* kNewBadgeName = "newBadge";
    static constexpr const char* kTutorialName = "tutorial";

    // The fade of every scene change to and from the home screen but its own transitions.
    static constexpr float kFadeSeconds = 0.25f;
    // The unit of both transitions' timing.
    static constexpr float kTimeUnit = 1.2f;
    static constexpr float kStoryTransitionSeconds = 0.68f * kTimeUnit;
    static constexpr float kMultiplayerTransitionSeconds = 0.52f * kTimeUnit;
    static constexpr float kDailyChallengeDelay = 0.4f;
    static constexpr float kCompletedChallengeDelay = 0.5f;
    static constexpr float kStartMultiplayerDelay = 0.6f;
    static constexpr float kShowDailyChallengesDelay = 0.3f;

    // Set by the splash: the daily-challenge set has expired on a launch after the first. Every
    // home screen clears it when it is created.
    static bool s_ShowDailyChallengeDialog;
    // Set by the first home screen of the process, which alone looks for a pending invitation.
    static bool s_InvitationLookupDone;

    static engine::Scene* createScene();

    void onClick(engine::Ref* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    void handleTutorial();
    void showPendingCompletedChallenges();
    void showDailyRewardTutorial();
    void animateToSinglePlayer();
    void animateToMultiplayer();

    bool isBlocked() const { return blocked_; }

private:
    HomeScene() = default;
    bool setUp();
    void settleAbandonedMatches();
    void buildScreen();
    void offerOnEntry();
    // The character on parent, its label below it and its invisible button box on the screen.
    engine::Node* addCharacter(const char* skeleton, const char* atlas, const char* label, float x,
                               int tag, engine::Node* parent, engine::Node** labelNode);
    void addButtonRow();
    void tapMultiplayer();
    void tapStats();
    void showDailyChallenges();
    void closeDailyRewardTutorial();
    // Runs the transition table on the nodes; without the story half for the multiplayer one.
    void runTransition(bool toStory);

    bool blocked_ = false;
    float characterY_ = 0;
    engine::Node* logo_ = nullptr;
    engine::Node* feedback_ = nullptr;
    engine::Node* dailyChallenge_ = nullptr;
    engine::Node* storyHalf_ = nullptr;
    engine::Node* storyCharacter_ = nullptr;
    engine::Node* storyLabel_ = nullptr;
    engine::Node* multiplayerCharacter_ = nullptr;
    engine::Node* multiplayerLabel_ = nullptr;
    engine::Node* dict_ = nullptr;
    engine::Node* stats_ = nullptr;
    engine::Node* brainPower_ = nullptr;
    engine::Node* settings_ = nullptr;
};
