/*
 * Checks VGame's smaller helpers: name and number formatting, user type and stage lookup, the bad
 * word list, the new words file, hints, sounds and time. The formatters and the time functions are
 * static, while the rest need a game started by the fixture. Tables of inputs often share that one
 * game, so a case sets the state it depends on just before the call. File, sound and clock results
 * rest on the fixture's folder, a recording player and a fake clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "core/GameKeys.h"
#include "tests/core/GameFixture.h"

namespace {

using gametest::GameFixture;

struct TextCase {
    const char* input;
    const char* expected;
};

// The quotes make an empty input or a leading blank visible in gtest's messages.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

class FormattedName : public ::testing::TestWithParam<TextCase> {};

// The limit counts bytes, not letters: 13 letters and a two-byte é make 15 bytes, so the é goes,
// while 12 letters and an é make exactly 14 and stay whole. A leading blank makes the first word
// empty.
TEST_P(FormattedName, FirstWordCutTo14Bytes) {
    EXPECT_EQ(VGame::getFormattedName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedName,
    ::testing::Values(TextCase{"Ada King Lovelace", "Ada"},
                      TextCase{"Abcdefghijklmnopq", "Abcdefghijklmn"},  // 17 letters
                      TextCase{"Abcdefghijklmn", "Abcdefghijklmn"},     // exactly 14
                      TextCase{"Abcdefghijklmno", "Abcdefghijklmn"},    // 15
                      TextCase{" Ada", ""}, TextCase{"", ""},
                      // A two-byte letter across the 14th byte is dropped whole, not split.
                      TextCase{"Abcdefghijklmé", "Abcdefghijklm"},
                      TextCase{"Abcdefghijklé", "Abcdefghijklé"}, TextCase{"Zoë Smith", "Zoë"}));

class FormattedReferenceNumber : public ::testing::TestWithParam<TextCase> {};

// Text that isn't nine characters long comes back unchanged.
TEST_P(FormattedReferenceNumber, NineCharactersInThreeGroups) {
    EXPECT_EQ(VGame::getFormattedReferenceNumber(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormattedReferenceNumber,
                         ::testing::Values(TextCase{"123456789", "123 - 456 - 789"},
                                           TextCase{"000000000", "000 - 000 - 000"},
                                           TextCase{"12345678", "12345678"},
                                           TextCase{"1234567890", "1234567890"}, TextCase{"", ""}));

class Helpers : public GameFixture {};

// The prefix must be complete, so "f" and "a" alone are type 0, as is an unknown prefix. An empty
// id means the player id held in the user data.
TEST_F(Helpers, UserTypeFromThePlayerIdPrefix) {
    VGame* game = startGame();
    const struct {
        const char* id;
        int type;
    } cases[] = {{"f", 0}, {"fb", 1}, {"fb1234", 1}, {"ak99", 2}, {"a", 0}, {"g5f2", 0}};
    for (const auto& c : cases) EXPECT_EQ(game->getUserType(c.id), c.type) << c.id;

    EXPECT_EQ(game->getUserType(""), 0);  // a first-run player is a guest
    game->getUserData()[keys::USER_ID] = "fb77";
    EXPECT_EQ(game->getUserType(""), 1);
}

// A story spans eight levels, so the stage is level - 8 × (story - 1): level 12 is stage 4 of
// story 2. One level past a story's end gives 9, so level 17 is stage 9 of story 2 and also stage
// 1 of story 3.
TEST_F(Helpers, StageOfAStoryFromTheFrontier) {
    VGame* game = startGame();
    const struct {
        int level;
        int story;
        int stage;
    } cases[] = {{17, 2, 9}, {12, 2, 4}, {1, 1, 1}, {8, 1, 8}, {9, 1, 9}, {16, 2, 8}, {17, 3, 1}};
    for (const auto& c : cases) {
        game->setCurrentLevelIndex(c.level);
        EXPECT_EQ(game->getStage(c.story), c.stage) << "level " << c.level << " story " << c.story;
    }
}

TEST_F(Helpers, BadWordsMatchInsideTheTextInAnyCase) {
    VGame* game = startGame();
    // The list holds "darn", "heck", an empty entry and a number.
    EXPECT_TRUE(game->isBadWord("darn"));
    EXPECT_TRUE(game->isBadWord("XxDaRnXx"));
    EXPECT_TRUE(game->isBadWord("oh heck"));
    EXPECT_FALSE(game->isBadWord("Ada"));
    EXPECT_FALSE(game->isBadWord(""));  // the empty entry forbids nothing
    EXPECT_FALSE(game->isBadWord("7"));

    // Without a list to be found nothing is forbidden, so the answer follows the search paths in
    // force at the call. This comes last because the paths stay changed.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(WG_TEST_FIXTURE_DIR) + "/empty"});
    EXPECT_FALSE(game->isBadWord("darn"));
}

// Only an array has a count: a missing file, an object and broken JSON all give 0.
TEST_F(Helpers, NewWordsCountFromTheFile) {
    VGame* game = startGame();
    const struct {
        const char* contents;  // nullptr: no file
        int count;
    } cases[] = {
        {nullptr, 0}, {"[\"a\",\"b\",\"c\"]", 3}, {"[]", 0}, {"{\"a\":1}", 0}, {"[\"a\",", 0}};
    for (const auto& c : cases) {
        std::filesystem::remove(path(VGame::kNewWordsFile));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is counted.
        if (c.contents) std::ofstream(path(VGame::kNewWordsFile)) << c.contents;
        EXPECT_EQ(game->getNewWordsCount(false), c.count) << (c.contents ? c.contents : "none");
    }
}

// The game starts with 6 hints: 6 + 3 = 9, then 9 - 10 = -1, which is returned and stored as it
// is. No time passes between the two updates, and the cloud save count is still 1 afterwards.
TEST_F(Helpers, HintsGoUpAndDownWithoutClampingAndAreSavedWithTheCloudCopy) {
    VGame* game = startGame();
    advance(1.1f);
    EXPECT_EQ(game->updateHints(true, 3), 9);
    EXPECT_EQ(game->updateHints(false, 10), -1);
    advance(1.1f);
    EXPECT_EQ(cloudSaveCount(), 1);
    engine::ValueMap record;
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->loadValueMapFromFile(path(VGame::kUserDataFile), record));
    EXPECT_EQ(engine::valueForKey(record, keys::USER_FREE_HINTS).asInt(), -1);
}

TEST_F(Helpers, SoundOffPlaysNothingAndKeepsTheLastId) {
    gametest::RecordingSoundPlayer audio;
    VGame* game = startGame();
    const int id = game->playSound("sounds/a.mp3");
    EXPECT_EQ(game->getLastSoundId(), id);

    game->setSoundEnabled(false);
    EXPECT_EQ(game->playSound("sounds/b.mp3"), -1);
    EXPECT_EQ(game->getLastSoundId(), id);

    // Here -1 stands for the last sound played, which is stopped and then forgotten, so the second
    // call adds no stop to the log.
    game->pauseSound(-1);
    EXPECT_EQ(game->getLastSoundId(), -1);
    game->pauseSound(-1);  // nothing left to stop
    EXPECT_EQ(audio.log,
              (std::vector<std::string>{"play sounds/a.mp3", "stop " + std::to_string(id)}));
}

TEST_F(Helpers, PausingAGivenSoundForgetsTheLastOne) {
    gametest::RecordingSoundPlayer audio;
    VGame* game = startGame();
    const int first = game->playSound("sounds/a.mp3");
    game->playSound("sounds/b.mp3");
    // The last id belongs to the second sound, yet stopping the first clears it too.
    game->pauseSound(first);
    EXPECT_EQ(game->getLastSoundId(), -1);
    EXPECT_EQ(audio.log.back(), "stop " + std::to_string(first));
}

// Emojis count from 1, so 0 gives an empty path, as do 6 and the unknown pack 4.
TEST_F(Helpers, EmojiSoundsByPackAndEmoji) {
    VGame* game = startGame();
    EXPECT_EQ(game->getEmojiSound(0, 1), "sounds/GSpar_Emoji_Surprise.mp3");
    EXPECT_EQ(game->getEmojiSound(2, 5), "sounds/GSpar_Char_Monkey_5.mp3");
    EXPECT_EQ(game->getEmojiSound(3, 3), "sounds/laughing_BOT.mp3");
    EXPECT_EQ(game->getEmojiSound(4, 1), "");
    EXPECT_EQ(game->getEmojiSound(0, 0), "");
    EXPECT_EQ(game->getEmojiSound(1, 6), "");
}

TEST_F(Helpers, TimeFromTheWallClock) {
    // The fixture's clock: 2024-03-10 03:00:00 UTC.
    EXPECT_EQ(VGame::getCurrentTimeInSec(), 1710039600);
    EXPECT_EQ(VGame::getTimeInMins(), 1710039600 / 60);
    // The clock starts on a whole minute and stops just short of the next, so the minute count
    // must be cut, not rounded.
    engine::Clock::advanceFake(59'999);
    EXPECT_EQ(VGame::getTimeInMins(), 1710039600 / 60);

    const std::tm est = VGame::getESTTime();  // five hours earlier, the day before
    // In std::tm years count from 1900 and months from 0, so month 2 is March.
    EXPECT_EQ(est.tm_year, 2024 - 1900);
    EXPECT_EQ(est.tm_mon, 2);
    EXPECT_EQ(est.tm_mday, 9);
    EXPECT_EQ(est.tm_hour, 22);
    EXPECT_EQ(est.tm_min, 0);
}

}  // namespace
