// MatchOptions: what ./play takes, shared by its two executables (the desktop window and the
// headless runner), which declare the same options on one CommandLine so that both read and
// describe them alike: the story and the stage to open at once, or a run of stages played from
// the home screen; the random seed; for the window the scripted player, the screenshots and the
// window's size; the window's way to the daily challenges and their special match; what the desktop
// host tells the game at the start (HostLaunch); or an online match through the match server (a
// quick match or a challenge to another player of this machine, opened at once or from the lobby,
// how a challenge that arrives is answered, and the rematch); each from a player folder of its own
// (--player).
//
// Promises: declare() reads the number of stories from the shipped story list, so the asset
// search paths must be set first (GameStart::addAssetSearchPaths); it prints nothing. A deep link
// must be of the game's scheme and a named file must be readable, else the line is refused.
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/play/HostLaunch.h"

class CommandLine;

struct MatchOptions {
    static constexpr int kDefaultStory = 1;
    static constexpr int kDefaultStage = 2;
    static constexpr std::int64_t kNoSeed = -1;
    static constexpr int kMaxWindowSide = 8192;

    int story = kDefaultStory;
    int stage = kDefaultStage;
    // Stages played in a row from the story list; 0 plays the one stage above.
    int stages = 0;
    std::int64_t seed = kNoSeed;
    bool autoplay = false;
    std::string shots;
    int width = 0;
    int height = 0;
    HostLaunch::Options host;
    std::string player;
    bool online = false;
    std::string challenge;
    bool rematch = false;
    bool daily = false;
    bool lobby = false;
    // How the scripted player answers a challenge that reaches it: kAccept, kDecline or kClose.
    std::string answer = kAccept;

    static constexpr const char* kAccept = "accept";
    static constexpr const char* kDecline = "decline";
    static constexpr const char* kClose = "close";

    bool windowSizeGiven() const { return width > 0; }
    // --story or --stage is among the arguments: that stage opens as soon as the home screen is up,
    // instead of the way through the home screen's story half.
    static bool namesAStage(int argc, const char* const argv[]);
    // Why options accepted one by one cannot go together, or a bad player; "" when they can.
    // stageGiven: --story or --stage was on the line.
    std::string problem(bool stageGiven) const;
    // The first option given that only the window can follow (--autoplay is what the headless
    // runner does anyway); nullptr when there is none.
    const char* windowOnlyOption() const;

    // The options of the match; those that need the window say so in their help.
    void declare(CommandLine& line);
    // The text of the usage that says which executable ./play starts.
    static const char* summary();
};
