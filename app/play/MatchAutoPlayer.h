// MatchAutoPlayer: a scripted player for the headless runner and the desktop window's test mode.
// It looks at the running match screen once a frame and says what a player's finger would do
// next: tap the keys of a word and the enter key on the player's turn, tap a tutorial's OK, or
// press back to decline a dialog. It also writes one line for every turn of either side and one
// for the result, so a match can be followed in a terminal.
//
// The word on each turn is the longest the word engine suggests for the start letter (at most
// kMaxLetters letters), so the player plays by the match's own rules. A varied player looks further
// for long words it can type (not every key shows under every rule) and takes one of the two
// longest lengths at random, so that two scripted players (online) reach the target in few turns,
// score apart, and part in a sudden death.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

class GameScene;
class VKeyboard;
class VLayer;

class MatchAutoPlayer {
public:
    static constexpr std::size_t kMaxLetters = 7;
    // Frames between two taps, so that a match can be watched.
    static constexpr int kFramesPerTap = 6;
    // How often a varied player looks for longer words from a longer beginning.
    static constexpr int kLongerRounds = 3;

    struct Action {
        enum class Kind { NONE, TAP, BACK };
        Kind kind = Kind::NONE;
        engine::Vec2 point;
    };

    // The match parameter map of a story stage as the stage list builds it: the stage's rules
    // from "game/story<story>.json", the story's character with its picture and brain power.
    // Empty when the stage is missing.
    static engine::ValueMap storyStageMap(int story, int stage);
    // The stories of the shipped story list, "game/stories.json"; 0 when it cannot be read.
    static int storyCount();

    // How the player types.
    struct Style {
        std::size_t maxLetters = kMaxLetters;
        bool varied = false;
        int framesPerTap = kFramesPerTap;
    };

    explicit MatchAutoPlayer(std::FILE* log) : log_(log) {}
    MatchAutoPlayer(std::FILE* log, Style style) : log_(log), style_(style) {}

    // The match screen of the running scene, nullptr when another screen is up.
    static GameScene* runningMatch();
    // What closes the dialog on the screen's overlay: the custom message, which ignores the back
    // key, by its close sprite, any other dialog by the back key; NONE when there is none.
    static Action closeDialog(const VLayer* screen);

    // What to do in this frame; call once a frame while the match screen is up.
    Action next(GameScene* scene);
    // Writes the turns taken since the last call.
    void logTurns(const GameScene* scene);
    // Writes the result once the results screen is up; true when it is.
    bool logResult();

private:
    bool planWord(GameScene* scene);
    std::string longestWord(const std::string& letter) const;
    std::string variedWord(VKeyboard* keyboard, const std::string& letter) const;
    Action tutorialTap(VKeyboard* keyboard);

    std::FILE* log_;
    Style style_;
    std::deque<engine::Vec2> taps_;
    int wait_ = 0;
    std::size_t playerTurnsLogged_ = 0;
    std::size_t opponentTurnsLogged_ = 0;
    std::int64_t playerScoreLogged_ = 0;
    std::int64_t opponentScoreLogged_ = 0;
    int turn_ = 0;
};
