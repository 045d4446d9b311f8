#pragma once

// Builds the shipped word lists from SCOWL words per size level: for each letter a to z the
// player's list (every word up to the player's size) and the computer's list (common words of
// limited length, topped up from the next sizes for the letters that have few). Both are sorted
// in ascending byte order without duplicates, and the computer's list is a subset of the
// player's. The same input always gives the same lists. Stateless; safe from any thread.

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tools/wordlists/ForbiddenWords.h"
#include "tools/wordlists/ScowlLists.h"

namespace wordtools {

class WordListBuilder {
public:
    static constexpr std::size_t kLetterCount = 26;

    struct Config {
        int playerLevel;
        int botLevel;
        // A letter whose computer list is shorter than this takes in the next size level, and so
        // on up to the player's size, so that stage rules never leave the computer speechless.
        std::size_t botMinWords;
        std::size_t botMinLength;
        std::size_t botMaxLength;
    };

    struct Lists {
        std::array<std::vector<std::string>, kLetterCount> player;
        std::array<std::vector<std::string>, kLetterCount> bot;
        // The size level each letter's computer list was finally drawn up to.
        std::array<int, kLetterCount> botLevel{};
    };

    // Words in excluded are left out of every list; words that are forbidden, or contain a
    // forbidden entry anywhere, are left out of the computer's lists.
    static Lists build(const LevelWords& levels, const ForbiddenWords& forbidden,
                       const std::set<std::string, std::less<>>& excluded, const Config& config);
};

}  // namespace wordtools
