#pragma once

// The checks the shipped word data must pass: the word lists of each letter, the computer's lists,
// the forbidden words and the tutorial's suggestions. Each returns the problems it finds, one
// readable line each, and an empty list when the data is sound. Stateless; safe from any thread.

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tools/wordlists/ForbiddenWords.h"
#include "tools/wordlists/TutorialSuggestions.h"
#include "tools/wordlists/WordListBuilder.h"

namespace wordtools {

class WordDataCheck {
public:
    using Problems = std::vector<std::string>;
    using LetterLists = std::array<std::vector<std::string>, WordListBuilder::kLetterCount>;

    struct BotLimits {
        std::size_t minLength;
        std::size_t maxLength;
        // Fewer words than this only when the player's list has no more that the computer may use.
        std::size_t minWords;
    };

    // Letters a to z only, two letters or more, each starting with letter, in strictly ascending
    // byte order (so sorted and without duplicates), and none of excluded.
    static Problems wordList(char letter, const std::vector<std::string>& words,
                             const std::set<std::string, std::less<>>& excluded);

    // A word list as above that is a subset of the sorted player list, keeps to the length limits,
    // holds no word containing a forbidden entry, and is large enough.
    static Problems botList(char letter, const std::vector<std::string>& bot,
                            const std::vector<std::string>& player, const ForbiddenWords& forbidden,
                            const BotLimits& limits);

    // At least one entry; each one lower-case letters a to z only, and no part of any of
    // ordinaryNames (compared in lower case), since player names are tested by substring.
    static Problems forbiddenEntries(const std::vector<std::string>& entries,
                                     const std::vector<std::string>& ordinaryNames);

    // Every letter a to z present with at least minCount suggestions, each at most maxLength long,
    // a word of that letter's sorted player list, and not forbidden.
    static Problems suggestions(const TutorialSuggestions::Map& map, const LetterLists& player,
                                const ForbiddenWords& forbidden, std::size_t minCount,
                                std::size_t maxLength);
};

}  // namespace wordtools
