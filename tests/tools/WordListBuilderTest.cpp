#include <gtest/gtest.h>

#include "tools/wordlists/WordListBuilder.h"

namespace wordtools {
namespace {

using Words = std::vector<std::string>;

constexpr WordListBuilder::Config kConfig = {
    .playerLevel = 50, .botLevel = 10, .botMinWords = 3, .botMinLength = 2, .botMaxLength = 6};

const LevelWords kLevels = {
    {10, {"cats", "cat", "bat", "ab", "cats", "cow", "crab"}},
    {20, {"banana", "bandanna", "ba"}},
    {50, {"bag", "cub", "cattle", "crabs", "bad"}},
    {70, {"batten", "cabal"}},
};

const ForbiddenWords kForbidden({"ban"});
const std::set<std::string, std::less<>> kExcluded = {"crab"};

TEST(WordListBuilder, PlayerListsHoldEveryWordUpToTheSizeSortedOnce) {
    const auto lists = WordListBuilder::build(kLevels, kForbidden, kExcluded, kConfig);
    EXPECT_EQ(lists.player[0], (Words{"ab"}));
    // Forbidden words stay: the match's own check rejects them, with its own message.
    EXPECT_EQ(lists.player[1], (Words{"ba", "bad", "bag", "banana", "bandanna", "bat"}));
    EXPECT_EQ(lists.player[2], (Words{"cat", "cats", "cattle", "cow", "crabs", "cub"}));
    EXPECT_TRUE(lists.player[3].empty());
}

TEST(WordListBuilder, BotListsTakeCommonWordsAndTopUpLettersThatHaveFew) {
    const auto lists = WordListBuilder::build(kLevels, kForbidden, kExcluded, kConfig);
    // "c" has three usable words at the base size: nothing rarer joins.
    EXPECT_EQ(lists.bot[2], (Words{"cat", "cats", "cow"}));
    EXPECT_EQ(lists.botLevel[2], 10);
    // "b" has one, so it takes in size 20, then 50; what contains a forbidden entry or is too
    // long stays out.
    EXPECT_EQ(lists.bot[1], (Words{"ba", "bad", "bag", "bat"}));
    EXPECT_EQ(lists.botLevel[1], 50);
    // "a" never reaches three words: it gets all the player's list allows.
    EXPECT_EQ(lists.bot[0], (Words{"ab"}));
}

}  // namespace
}  // namespace wordtools
