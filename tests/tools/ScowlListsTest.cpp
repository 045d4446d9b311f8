/*
 * Tests which words are accepted, and which files of a fixture folder are read and in what order
 * their words arrive.
 */
#include <gtest/gtest.h>

#include "tools/wordlists/ScowlLists.h"

namespace wordtools {
namespace {

const std::filesystem::path kScowl = std::filesystem::path(WG_TEST_FIXTURE_DIR) / "scowl";
const std::vector<std::string> kCategories = {"english-words", "american-words"};

TEST(ScowlLists, AcceptsOnlyWordsAPlayerCanType) {
    struct Case {
        const char* word;
        bool playable;
    };
    // The accented word fails because its last letter is two bytes, neither of them between a and
    // z.
    const Case cases[] = {
        {"cats", true},  {"ax", true},     {"a", false},           {"", false},
        {"Cat", false},  {"cat's", false}, {"caf\xc3\xa9", false}, {"cat-nip", false},
        {"cat1", false}, {"cat ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScowlLists::isPlayable(c.word), c.playable) << c.word;
}

TEST(ScowlLists, ReadsTheChosenCategoriesUpToTheSize) {
    LevelWords levels;
    std::string error;
    ASSERT_TRUE(ScowlLists::read(kScowl, kCategories, 50, levels, error)) << error;

    // Level 70 is above the size; proper names and British spellings are other categories.
    ASSERT_EQ(levels.size(), 2u);
    // Files of one level are read in path order, so american-words.10 comes before
    // english-words.10 although kCategories names them the other way round. "cats" is expected at
    // both levels: reading does not remove duplicates.
    EXPECT_EQ(levels[10],
              (std::vector<std::string>{"color", "colors", "cat", "cats", "ax", "dog", "run"}));
    EXPECT_EQ(levels[50], (std::vector<std::string>{"catalog", "cats", "dogma"}));
}

TEST(ScowlLists, ReportsAFolderWithoutWordLists) {
    LevelWords levels;
    std::string error;
    EXPECT_FALSE(ScowlLists::read(kScowl / "missing", kCategories, 50, levels, error));
    EXPECT_FALSE(error.empty());

    error.clear();
    // The folder can be listed this time, so the failure comes from finding no file of that
    // category.
    EXPECT_FALSE(ScowlLists::read(kScowl, {"special-hacker"}, 95, levels, error));
    EXPECT_NE(error.find("no word list"), std::string::npos) << error;
}

}  // namespace
}  // namespace wordtools
