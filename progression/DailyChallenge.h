// DailyChallenge: the daily challenges' store and progress. For now it holds only the two progress
// reports the word engine makes; they count nothing yet, since the challenge store does not exist.
//
// Thread rules: main thread only.
#pragma once

#include <string>

class DailyChallenge {
public:
    DailyChallenge() = delete;

    // value: 1 for a counted event; word: the played word for "play_new_words". The third and
    // last arguments carry nothing (callers pass 0 and "").
    static void progressChallenge(const std::string& action, int value, int unused,
                                  const std::string& word, const std::string& unusedText);
    // A word of two or more letters that the player scored.
    static void checkWordUsed(const std::string& word);
};
