// StoryRoadPlayer: a scripted player of the story mode for the headless runner and the desktop
// window's test mode, taking over from MenuAutoPlayer at the story list. From there it opens the
// story of the frontier, on the stage list it taps the next stage to win, plays the match with
// MatchAutoPlayer, and from the results screen goes back the way the screen leads, until it has
// played the stages it was asked for.
// After each result it writes the lives left and the frontier. With leaveFirstMatch it quits the
// first match after its second turn through the exit dialog (which costs a life) and then opens
// the lives dialog from the stage list's hearts, as a player checking the lives would.
//
// Each screen is acted on only once it has settled (its fade and scrolling done); settledScreen
// names it then, once, so that a caller can take its picture.
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "app/play/MatchAutoPlayer.h"

class StoryRoadPlayer {
public:
    struct Options {
        int stages = 1;
        bool leaveFirstMatch = false;
    };

    StoryRoadPlayer(std::FILE* log, Options options) : log_(log), options_(options) {}

    // What to do in this frame; call once a frame.
    MatchAutoPlayer::Action next();
    bool isDone() const { return done_; }
    bool hasFailed() const { return failed_; }
    int getStagesPlayed() const { return played_; }
    // "story-list-<n>", "stage-list-<n>", "result-<n>" or "lives-dialog-<n>" (the nth visit) on
    // the frame its screen has settled, once per visit; "" on every other frame.
    std::string settledScreen();

private:
    enum class Screen { NONE, STORY_LIST, STAGE_LIST, MATCH, RESULT };

    MatchAutoPlayer::Action onStoryList();
    MatchAutoPlayer::Action onStageList();
    MatchAutoPlayer::Action onMatch();
    MatchAutoPlayer::Action onResult();
    void fail(const char* why);
    void settled(const std::string& screen) {
        settledName_ = screen + "-" + std::to_string(++visits_[screen]);
    }
    Screen runningScreen() const;

    std::FILE* log_;
    Options options_;
    Screen screen_ = Screen::NONE;
    long frames_ = 0;
    bool settledReported_ = false;
    std::string settledName_;
    std::map<std::string, int> visits_;
    std::optional<MatchAutoPlayer> match_;
    int matches_ = 0;
    int played_ = 0;
    bool leaving_ = false;
    bool livesToLookAt_ = false;
    bool livesShotReported_ = false;
    long dialogFrames_ = 0;
    bool backPressed_ = false;
    bool done_ = false;
    bool failed_ = false;
};
