/*
 * Plays words through the word engine and checks the points returned, the events sent and what a
 * save leaves on disk. A word scores its length, plus 2 the first time the player ever uses it;
 * new words stay in the engine's memory until saveTypedWords writes them to the list file, uploads
 * and raises the count. The engine is a single shared instance that knows earlier words from that
 * file, so a test writes the file first and then takes the engine, using freshEngine when an older
 * one may still hold words.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/FileUtils.h"
#include "tests/match/WordFixture.h"

namespace {

using wordtest::readText;
using wordtest::WordFixture;
using wordtest::Words;
using wordtest::writeText;

// The name a damaged list gets when it is first moved aside. Further copies add ".1", ".2" and so
// on to it.
const std::string kFirstNewWordsCopy =
    std::string(VGame::kNewWordsFile) + engine::FileUtils::kAsideSuffix;

class ScoringTest : public WordFixture {
protected:
    // A running total of newly saved words, not the size of the list: with one word stored before
    // and two added, it is 2.
    int usedWordsCount() { return VGame::getInstance()->getNewWordsCount(true); }
    // The exact bytes of the file. A missing file also reads as an empty text, so a test that
    // needs absence asks exists instead.
    std::string newWordsFile() { return readText(path(VGame::kNewWordsFile)); }
};

TEST_F(ScoringTest, EntriesShorterThanTwoLettersScoreNothingAndLeaveNoTrace) {
    WordHelper* words = WordHelper::getInstance();
    for (const bool isPlayer : {true, false}) {
        EXPECT_EQ(words->calculatePoints("c", isPlayer), 0);
        EXPECT_EQ(words->calculatePoints("", isPlayer), 0);
    }
    EXPECT_FALSE(words->isWordTypedEver("c"));
    EXPECT_TRUE(busEvents_.empty());
}

TEST_F(ScoringTest, FirstWordOfThePlayerEverEarnsTheBonusOnce) {
    WordHelper* words = WordHelper::getInstance();
    // Three letters plus the bonus of 2; the repeat below gets the bare 3.
    EXPECT_EQ(words->calculatePoints("cat", true), 5);
    EXPECT_EQ(words->calculatePoints("cat", true), 3);
    // Compared after both calls, so it also shows that the repeat sent no second event.
    EXPECT_EQ(busEvents_, Words{events::EVENT_NEW_WORD});

    // The computer's words score their length and are not the player's.
    EXPECT_EQ(words->calculatePoints("dog", false), 3);
    EXPECT_FALSE(words->isWordTypedEver("dog"));
    // The computer's "dog" did not use up the player's bonus: 3 + 2 again.
    EXPECT_EQ(words->calculatePoints("dog", true), 5);
}

TEST_F(ScoringTest, BonusOnlyTheFirstTimeAcrossARestart) {
    WordHelper* words = WordHelper::getInstance();
    EXPECT_EQ(words->calculatePoints("cat", true), 5);
    words->saveTypedWords();
    // A match left through an exit dialog never saves: its new word earns the bonus again.
    words = freshEngine();
    EXPECT_EQ(words->calculatePoints("dog", true), 5);
    // This engine still has "dog" in memory, unsaved. It goes before the restart so that the next
    // one knows just what the file holds, which is "cat".
    WordHelper::destroyInstance();

    quitAndRestart();
    words = WordHelper::getInstance();
    EXPECT_EQ(words->calculatePoints("cat", true), 3);
    EXPECT_EQ(words->calculatePoints("dog", true), 5);
}

// A milestone is reported as the word that reaches the size is played, without a save. From 99
// stored words, two more report 100 once, at the first; from 1500 stored, five more report nothing
// because that size was already reached.
TEST_F(ScoringTest, MilestonesAtExactListSizes) {
    const struct {
        int stored;  // words already in the file
        int added;
        Words expected;
    } cases[] = {
        {0, 99, {}},
        {0, 100, {"100 New Words"}},
        {99, 2, {"100 New Words"}},
        {150, 149, {}},
        {150, 150, {"300 New Words"}},
        {599, 1, {"600 New Words"}},
        {999, 1, {"1000 New Words"}},
        {1499, 2, {"1500 New Words"}},
        {1500, 5, {}},
    };
    for (const auto& test : cases) {
        Words stored;
        // Stored words begin with "s" and added ones with "a", so no added word is a repeat and
        // each makes the list one longer.
        for (int i = 0; i < test.stored; ++i) stored.push_back("s" + std::to_string(i));
        writeNewWords(stored);
        // The host keeps its calls from row to row, and milestones would return those of earlier
        // rows too.
        host_.clear();
        WordHelper* words = freshEngine();
        for (int i = 0; i < test.added; ++i) words->calculatePoints("a" + std::to_string(i), true);
        EXPECT_EQ(milestones(), test.expected) << test.stored << " + " << test.added;
    }
}

TEST_F(ScoringTest, SaveWritesTheListThenUploadsAndCounts) {
    writeNewWords({"old"});
    WordHelper* words = WordHelper::getInstance();
    words->calculatePoints("cat", true);
    words->calculatePoints("dog", true);
    words->calculatePoints("old", true);
    words->saveTypedWords();
    // Stored words come first, then the new ones in the order played. "old" was already known and
    // is not added twice.
    EXPECT_EQ(newWordsFile(), R"(["old","cat","dog"])");
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(usedWordsCount(), 2);

    // The count is of words since the last save.
    words->calculatePoints("emu", true);
    words->saveTypedWords();
    // 2 from the first save and 1 from the second; counting "cat" and "dog" again would give 5.
    EXPECT_EQ(usedWordsCount(), 3);
}

TEST_F(ScoringTest, NothingToSaveWritesAndUploadsNothing) {
    WordHelper::getInstance()->saveTypedWords();
    EXPECT_FALSE(exists(VGame::kNewWordsFile));
    EXPECT_EQ(uploads(), 0);
    EXPECT_EQ(usedWordsCount(), 0);
}

// The three contents are an array cut short, valid JSON that is not an array, and an empty file.
// The engine starts with no known words for each, so "cat" earns 5 even where the damaged text
// mentions it. The file is moved only at the save.
TEST_F(ScoringTest, UnreadableWordHistoryIsMovedAsideNeverOverwritten) {
    for (const char* content : {"[\"cat\", \"dog\"", "{\"words\": [\"cat\"]}", ""}) {
        // Frees the first copy's name, or the next round's copy would get a numbered one.
        std::filesystem::remove(path(kFirstNewWordsCopy));
        writeText(path(VGame::kNewWordsFile), content);
        WordHelper* words = freshEngine();
        EXPECT_EQ(words->calculatePoints("cat", true), 5) << content;
        // Reading it changed nothing on disk.
        EXPECT_EQ(newWordsFile(), content);
        words->saveTypedWords();
        EXPECT_EQ(newWordsFile(), R"(["cat"])") << content;
        EXPECT_EQ(readText(path(kFirstNewWordsCopy)), content);
    }
}

TEST_F(ScoringTest, EveryDamagedWordHistoryIsKeptInACopyOfItsOwn) {
    const Words damages = {"[\"cat\"", "{}", "[[[["};
    for (const std::string& damage : damages) {
        // Replaces the good list saved by the round before, while the copies made so far stay and
        // force a new name each time.
        writeText(path(VGame::kNewWordsFile), damage);
        WordHelper* words = freshEngine();
        words->calculatePoints("cat", true);
        words->saveTypedWords();
        EXPECT_EQ(newWordsFile(), R"(["cat"])");
    }
    EXPECT_EQ(readText(path(kFirstNewWordsCopy)), damages[0]);
    EXPECT_EQ(readText(path(kFirstNewWordsCopy + ".1")), damages[1]);
    EXPECT_EQ(readText(path(kFirstNewWordsCopy + ".2")), damages[2]);
}

TEST_F(ScoringTest, EntriesThatAreNotTextsAreDropped) {
    writeText(path(VGame::kNewWordsFile), R"(["cat", 5, null, {"a": 1}, "dog"])");
    WordHelper* words = WordHelper::getInstance();
    EXPECT_TRUE(words->isWordTypedEver("cat"));
    EXPECT_TRUE(words->isWordTypedEver("dog"));
    // A new word is needed here, as a save with nothing new would leave the file untouched.
    words->calculatePoints("emu", true);
    words->saveTypedWords();
    EXPECT_EQ(newWordsFile(), R"(["cat","dog","emu"])");
}

TEST_F(ScoringTest, FailedSaveUploadsAndCountsNothing) {
    WordHelper* words = WordHelper::getInstance();
    words->calculatePoints("cat", true);
    // A folder in the file's place makes the write fail.
    std::filesystem::create_directory(path(VGame::kNewWordsFile));
    words->saveTypedWords();
    EXPECT_EQ(uploads(), 0);
    // The failed save must leave "cat" pending and uncounted, so that the retry below can write,
    // upload and count it once.
    EXPECT_EQ(usedWordsCount(), 0);

    // Nothing was lost: the next save does it all.
    std::filesystem::remove(path(VGame::kNewWordsFile));
    words->saveTypedWords();
    EXPECT_EQ(newWordsFile(), R"(["cat"])");
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(usedWordsCount(), 1);
}

}  // namespace
