/*
 * Checks the generated word lists, one for the player and one for the computer per letter, and
 * proves the checks on broken fixtures and a small list made in place. The lists come from the
 * build's output through WordDataFiles.h, so they must have been generated before these tests run.
 */
#include <gtest/gtest.h>

#include "tests/assets/WordDataFiles.h"

namespace {

using namespace worddata;
using wordtools::WordDataCheck;

// The computer plays at most ten letters; the generator keeps at least this many words a letter
// unless the dictionary has no more.
constexpr WordDataCheck::BotLimits kBotLimits = {.minLength = 2, .maxLength = 10, .minWords = 300};

TEST(WordLists, EveryLetterHasSoundPlayerAndComputerLists) {
    const auto excluded = excludedWords();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const auto& player = playerLists()[static_cast<std::size_t>(letter - 'a')];
        const auto bot = readWords(kGeneratedWords / ("bot_" + std::string(1, letter) + ".json"));
        EXPECT_FALSE(player.empty()) << letter;
        EXPECT_FALSE(bot.empty()) << letter;
        const auto problems = WordDataCheck::wordList(letter, player, excluded);
        EXPECT_TRUE(problems.empty()) << joined(problems);
        // The computer's list is judged against the player's: its words must occur there, and that
        // list also decides whether a count below minWords is excusable.
        const auto botProblems =
            WordDataCheck::botList(letter, bot, player, forbiddenWords(), kBotLimits);
        EXPECT_TRUE(botProblems.empty()) << joined(botProblems);
    }
}

TEST(WordLists, AcceptEverydayWordsAndInflections) {
    for (const std::string word : {"cats", "running", "happily", "ax", "quizzes", "zoo"}) {
        const auto& list = playerLists()[static_cast<std::size_t>(word[0] - 'a')];
        // binary_search needs a sorted list, which the order check in the test above establishes
        // for the same lists.
        EXPECT_TRUE(std::binary_search(list.begin(), list.end(), word)) << word;
    }
}

TEST(WordLists, TheChecksCatchEachKindOfBrokenList) {
    const auto excluded = excludedWords();
    // The checks run for the letter c, so the fixtures hold words meant for that letter. One
    // fixture may appear in several rows, each looking for a different problem in it.
    expectEachFixtureFails(
        {
            {"words_unsorted.json", "\"can\" is not after \"cat\""},
            {"words_duplicate.json", "\"can\" is not after \"can\""},
            {"words_wrong_letter.json", "\"dog\" does not start with its letter"},
            {"words_not_letters.json", "\"cat's\" is not two or more letters a to z"},
            {"words_not_letters.json", "\"Cats\" is not two or more letters a to z"},
            {"words_not_letters.json", "\"caf\xc3\xa9\" is not two or more letters a to z"},
            {"words_too_short.json", "\"c\" is not two or more letters a to z"},
            {"words_excluded.json", "\"cs\" is excluded"},
        },
        [&](const auto& file) { return WordDataCheck::wordList('c', readWords(file), excluded); });

    expectEachFixtureFails(
        {
            {"bot_not_in_player.json", "\"cxqzz\" is not in the player's list"},
            {"bot_too_long.json", "\"characteristic\" is outside the length limits"},
            {"bot_forbidden.json", "\"cocksucker\" contains a forbidden word"},
            {"bot_too_few.json", "only 2 words"},
            {"words_unsorted.json", "\"can\" is not after \"cat\""},
        },
        [](const auto& file) {
            // Index 2 is the player's list for c, matching the letter passed first.
            return WordDataCheck::botList('c', readWords(file), playerLists()[2], forbiddenWords(),
                                          kBotLimits);
        });
}

// Only "xi" and "xis" fit the limits of 2 to 10 letters; "xylophonists" has 12. The computer's two
// words are therefore all there are to take, and falling short of 300 is no problem.
TEST(WordLists, AShortComputerListPassesWhenThePlayersListHasNoMore) {
    const std::vector<std::string> player = {"xi", "xis", "xylophonists"};
    EXPECT_TRUE(
        WordDataCheck::botList('x', {"xi", "xis"}, player, forbiddenWords(), kBotLimits).empty());
}

}  // namespace
