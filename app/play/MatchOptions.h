// MatchOptions: what ./play takes for the story stage it plays, shared by its two executables (the
// desktop window and the headless runner), which declare the same options on one CommandLine so
// that both read and describe them alike: the story and the stage, the random seed, and for the
// window the scripted player, the screenshots and the window's size; or a run of stages from the
// story list; or an online match through the match server (a quick match or a challenge to
// another player of this machine); each from a player folder of its own (--player).
//
// Promises: declare() reads the number of stories from the shipped story list, so the asset
// search paths must be set first (GameStart::addAssetSearchPaths); it prints nothing.
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <string>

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
    std::string player;
    bool online = false;
    std::string challenge;

    bool windowSizeGiven() const { return width > 0; }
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
