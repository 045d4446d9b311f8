// WordHelperLinks: the calls the word engine makes into folders built on top of it (the daily
// challenges and the online services). Dependencies point from later folders to earlier ones, so
// the word engine reaches these through functions that the start entry installs; tests install
// their own.
//
// Promises: a link left empty does nothing.
// Thread rules: installed and called on the main thread.
#pragma once

#include <functional>
#include <string>

struct WordHelperLinks {
    // DailyChallenge::progressChallenge(action, value, unused number, word, unused text).
    std::function<void(const std::string&, int, int, const std::string&, const std::string&)>
        progressChallenge;
    // DailyChallenge::checkWordUsed.
    std::function<void(const std::string&)> checkWordUsed;
    // SocialHelper::uploadNewWordsToServer.
    std::function<void()> uploadNewWordsToServer;

    static const WordHelperLinks& get();
    static void install(WordHelperLinks links);
};
