/*
 * Checks finished word data and collects every problem as a line of text instead of stopping at
 * the first. botList runs the wordList checks on its own list before adding the limits that apply
 * to the computer. Membership is tested by binary search, so the results of botList and
 * suggestions depend on player lists that are already sorted; wordList is the check that reports a
 * list out of order.
 */
#include "tools/wordlists/WordDataCheck.h"

#include <algorithm>

#include "tools/wordlists/ScowlLists.h"

namespace wordtools {

namespace {

// Unlike ScowlLists::isPlayable this accepts a single letter, since a forbidden entry has no
// minimum length of two.
bool isLowerLetters(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Changes only the letters A to Z and leaves other bytes alone, so the result does not depend on
// the locale.
std::string lowerCased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The list must be in ascending byte order; in an unsorted one, a word that is present can be
// missed.
bool contains(const std::vector<std::string>& sorted, const std::string& word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

WordDataCheck::Problems WordDataCheck::wordList(
    char letter, const std::vector<std::string>& words,
    const std::set<std::string, std::less<>>& excluded) {
    Problems problems;
    const std::string where = std::string("list ") + letter + ": ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!ScowlLists::isPlayable(word)) {
            // The first letter is looked at only after this test has passed, so an empty word is
            // never indexed.
            problems.push_back(where + quoted(word) + " is not two or more letters a to z");
        } else if (word[0] != letter) {
            problems.push_back(where + quoted(word) + " does not start with its letter");
        }
        if (excluded.contains(word)) problems.push_back(where + quoted(word) + " is excluded");
        // Negating "less than" catches equal neighbours as well as descending ones: "ax" after
        // "ax" is reported, and so is "ax" after "axe".
        if (i > 0 && !(words[i - 1] < word)) {
            problems.push_back(where + quoted(word) + " is not after " + quoted(words[i - 1]));
        }
    }
    return problems;
}

WordDataCheck::Problems WordDataCheck::botList(char letter, const std::vector<std::string>& bot,
                                               const std::vector<std::string>& player,
                                               const ForbiddenWords& forbidden,
                                               const BotLimits& limits) {
    // No excluded words are passed here. An excluded word is kept out indirectly, because the list
    // must be a subset of the player's list, which is checked against them. Lines from this call
    // begin with "list", not "computer list".
    Problems problems = wordList(letter, bot, {});
    const std::string where = std::string("computer list ") + letter + ": ";
    // Combines the length and substring tests of the loop below, for judging words the computer's
    // list left out.
    const auto usable = [&](const std::string& word) {
        return word.size() >= limits.minLength && word.size() <= limits.maxLength &&
               !forbidden.occursIn(word);
    };
    for (const auto& word : bot) {
        if (!contains(player, word)) {
            problems.push_back(where + quoted(word) + " is not in the player's list");
        }
        if (word.size() < limits.minLength || word.size() > limits.maxLength) {
            problems.push_back(where + quoted(word) + " is outside the length limits");
        }
        if (forbidden.occursIn(word)) {
            problems.push_back(where + quoted(word) + " contains a forbidden word");
        }
    }
    // A short list is a problem only if a usable word was left out. With minWords at 300, a list
    // of 120 passes when the player's list offers no other usable word. One such word is enough to
    // prove the point, hence the break.
    if (bot.size() < limits.minWords) {
        for (const auto& word : player) {
            if (usable(word) && !contains(bot, word)) {
                problems.push_back(where + "only " + std::to_string(bot.size()) +
                                   " words, while the player's list has more it could use");
                break;
            }
        }
    }
    return problems;
}

WordDataCheck::Problems WordDataCheck::forbiddenEntries(
    const std::vector<std::string>& entries, const std::vector<std::string>& ordinaryNames) {
    Problems problems;
    if (entries.empty()) problems.push_back("forbidden words: the list is empty");
    std::vector<std::string> names;
    names.reserve(ordinaryNames.size());
    // Keeps the order of ordinaryNames, so that one index finds both the lowered name to search
    // and the original spelling to report.
    for (const auto& name : ordinaryNames) names.push_back(lowerCased(name));
    for (const auto& entry : entries) {
        if (!isLowerLetters(entry)) {
            problems.push_back("forbidden words: " + quoted(entry) +
                               " is not lower-case letters a to z");
            // A malformed entry is not compared with the names. An empty one in particular would
            // be found in all of them and bury the real problem.
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            // With the entry "zap", the name "MrZapper" is searched as "mrzapper" and reported.
            if (names[i].find(entry) != std::string::npos) {
                problems.push_back("forbidden words: " + quoted(entry) +
                                   " rejects the ordinary name " + quoted(ordinaryNames[i]));
            }
        }
    }
    return problems;
}

WordDataCheck::Problems WordDataCheck::suggestions(const TutorialSuggestions::Map& map,
                                                   const LetterLists& player,
                                                   const ForbiddenWords& forbidden,
                                                   std::size_t minCount, std::size_t maxLength) {
    Problems problems;
    // The player lists drive the loop, with index 0 standing for "a", so a key in the map that is
    // not one of these letters goes unreported.
    for (std::size_t index = 0; index < player.size(); ++index) {
        const std::string letter(1, static_cast<char>('a' + index));
        const std::string where = "suggestions " + letter + ": ";
        const auto found = map.find(letter);
        if (found == map.end()) {
            problems.push_back(where + "missing");
            continue;
        }
        const std::vector<std::string>& words = found->second;
        if (words.size() < minCount) {
            problems.push_back(where + "only " + std::to_string(words.size()) + " words");
        }
        for (const auto& word : words) {
            if (word.size() > maxLength) problems.push_back(where + quoted(word) + " is too long");
            // This also covers the first letter and the spelling, as far as the player's list
            // itself has passed wordList.
            if (!contains(player[index], word)) {
                problems.push_back(where + quoted(word) + " is not a word of its letter");
            }
            // Judged as a played word, not by substring as in botList: with the entry "zap",
            // "zapper" passes here, since its stems "zapp" and "zappe" are not entries, but a
            // computer list may not hold it.
            if (forbidden.isForbidden(word)) {
                problems.push_back(where + quoted(word) + " is forbidden");
            }
        }
    }
    return problems;
}

}  // namespace wordtools
