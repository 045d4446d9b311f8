// MenuAutoPlayer: the scripted player of the screens before a match, for the headless runner and
// the desktop window's test mode. It waits out the splash, answers the terms screen, closes the
// dialogs and the message popup the home screen shows on entry, taps the home screen's story half
// and then the story list's play button, so a story match starts from the home screen as a player's
// finger would start it. It also writes one line for every screen the game passes.
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <string>

#include "app/play/MatchAutoPlayer.h"

class MenuAutoPlayer {
public:
    using Action = MatchAutoPlayer::Action;
    // Frames between two actions, so that fades and dialogs settle and the screens can be watched.
    static constexpr int kFramesPerAction = 40;

    explicit MenuAutoPlayer(std::FILE* log) : log_(log) {}

    // The class name of the running screen's main layer, "" when there is none.
    static std::string runningScreen();
    // The home screen is up, out of any fade.
    static bool isHomeUp();

    // Writes "screen: NAME" when the running screen has changed since the last call.
    void logScreen();
    // What to do in this frame; call once a frame while no match screen is up.
    Action next();

private:
    std::FILE* log_;
    std::string logged_;
    // The screen next() last saw; each new one is given time to settle before the first action.
    std::string current_;
    int wait_ = 0;
};
