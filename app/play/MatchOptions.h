// MatchOptions: what ./play takes for the story stage it plays, shared by its two executables (the
// desktop window and the headless runner), which declare the same options on one CommandLine so
// that both read and describe them alike: the story and the stage, the random seed, and for the
// window the scripted player, the screenshots and the window's size; or a run of stages from the
// story list.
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

    bool windowSizeGiven() const { return width > 0; }
    // The first option given that only the window can follow (--autoplay is what the headless
    // runner does anyway); nullptr when there is none.
    const char* windowOnlyOption() const;

    // The options of the match; those that need the window say so in their help.
    void declare(CommandLine& line);
    // The text of the usage that says which executable ./play starts.
    static const char* summary();
};
