// MenuAutoPlayer: the scripted player of the screens before the story list, for the headless
// runner and the desktop window's test mode. It waits out the splash, leaves the terms screen the
// way its button leads, closes what the home screen shows over itself on entry (a dialog, the
// custom message), and taps the home screen's story half, as a player's finger would; on every
// other screen it does nothing, so that StoryRoadPlayer can take over at the story list. Sent the
// other way, it taps the daily-challenges button instead, once, and leaves the home screen and
// the dialog that opens to DailyChallengePlayer. It also writes one line for every screen the
// game passes ("screen: splash", "screen: home", ...).
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <string>

#include "app/play/MatchAutoPlayer.h"

class HomeScene;

class MenuAutoPlayer {
public:
    using Action = MatchAutoPlayer::Action;
    // Frames a screen is left to settle before the first action, and between two actions, so
    // that fades and dialogs have ended and the screens can be watched.
    static constexpr int kFramesPerAction = 40;

    // Where the home screen leads.
    enum class Way { kStory, kDailyChallenges };

    explicit MenuAutoPlayer(std::FILE* log, Way way = Way::kStory) : log_(log), way_(way) {}

    // The running screen as a player names it ("splash", "home", "story list", "match", ...), the
    // class of its main layer for a screen without such a name, "" when there is none.
    static std::string runningScreen();
    // The home screen is up, out of any fade.
    static bool isHomeUp();

    // Writes "screen: NAME" when the running screen has changed since the last call.
    void logScreen();
    // What to do in this frame; call once a frame.
    Action next();
    // The daily-challenges button has been tapped.
    bool hasOpenedDailyChallenges() const { return dailyTapped_; }

private:
    Action onHome(HomeScene* home);

    std::FILE* log_;
    Way way_;
    bool dailyTapped_ = false;
    std::string logged_;
    // The screen next() last saw; each new one is given time to settle before the first action.
    std::string current_;
    int wait_ = 0;
};
