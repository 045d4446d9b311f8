/*
 * Drives a real VGame through launches, quits, a crash and a kill, and checks what survives on
 * disk. State lives in two places: the user record, a property list written about a second after
 * it changes, and a key store read through UserDefault. A typical test changes values through the
 * game, advances time past the delayed write, restarts, and compares what the new instance
 * reports. The last test forks a child process so that saving can be cut off at a random moment.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/GameKeys.h"
#include "engine/storage/Plist.h"
#include "tests/core/GameFixture.h"

namespace {

using gametest::GameFixture;

constexpr const char* kRecord = "user_data.plist";

// Both helpers ask for the instance anew on each call, so they keep working after a restart has
// handed back a new game pointer.
class Persistence : public GameFixture {
protected:
    int wins() const {
        return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_WINS).asInt();
    }
    void setWins(int n) { VGame::getInstance()->getUserData()[keys::USER_WINS] = n; }

    // Reads the file on disk, not the game's memory. EXPECT is used because ASSERT cannot appear
    // in a function that returns a value, so after a failed load the caller still goes on with
    // whatever the map holds.
    engine::ValueMap readRecord() const {
        engine::ValueMap record;
        EXPECT_TRUE(engine::FileUtils::getInstance()->loadValueMapFromFile(path(kRecord), record));
        return record;
    }
};

TEST_F(Persistence, FirstRunWritesTheDefaultRecordOneSecondLater) {
    VGame* game = startGame();
    EXPECT_EQ(game->getCurrentSessionCount(), 1);
    // 0.95 s is just short of the one-second delay and the further 0.1 s makes 1.05 s, so the two
    // checks enclose the moment of writing.
    advance(0.95f);
    EXPECT_FALSE(exists(kRecord));
    advance(0.1f);
    const engine::ValueMap record = readRecord();
    // The whole map is compared, so a surplus key fails the test as well as a missing one.
    const engine::ValueMap expected = {
        {"user_free_hints", 6}, {"user_xp", 0},  {"user_losses", 0},
        {"user_wins", 0},       {"user_id", ""}, {"user_name", ""},
    };
    EXPECT_EQ(record, expected);
    EXPECT_TRUE(cloudSaves_.empty());
}

TEST_F(Persistence, RecordIsAPropertyListThatPlistutilReads) {
    startGame();
    // The ampersand and the angle brackets must be escaped in XML, while the accented letter must
    // come through as it is.
    VGame::getInstance()->getUserData()[keys::USER_NAME] = "Zoë & <Max>";
    advance(1.1f);
    const std::string xml = path("converted.xml");
    const std::string command =
        "plistutil -i '" + path(kRecord) + "' -o '" + xml + "' -f xml > /dev/null 2>&1";
    // A non-zero status, for instance when plistutil is not installed, ends the test here, before
    // a file that was not written is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<key>user_free_hints</key>"), std::string::npos);
    EXPECT_NE(text.str().find("Zoë &amp; &lt;Max&gt;"), std::string::npos);
}

// Every key the game-wide state stores, written through its setter and read back after the
// process ended without any further chance to write.
TEST_F(Persistence, RestartReadsBackEveryKey) {
    VGame* game = startGame();
    game->setSoundEnabled(false);
    game->setPushEnabled(false);
    game->setCurrentLevelIndex(13);
    // The two counts add up whatever the flag: 40 + 2 is the 42 expected after the restart.
    game->setUsedWordsCount(40, false);
    game->setUsedWordsCount(2, true);
    game->setCurrentEmojiPack(3);
    game->setSelectedAvatar(7);
    // Number 3 is left untouched, so the checks below can tell that mode and stage are stored per
    // number.
    game->setHardMode(4, true);
    game->setHardModeStage(4, 6);
    game->setTutorialComplete(TUTORIAL_MP_1);
    // Takes 2 from the default of 6 free hints, which leaves the 4 in the expected record.
    game->updateHints(false, 2);
    auto& user = game->getUserData();
    user[keys::USER_ID] = "fb123";
    user[keys::USER_NAME] = "Ada";
    user[keys::USER_REFERENCE_NUMBER] = "123456789";
    user[keys::USER_XP] = 4321;
    user[keys::USER_WINS] = 9;
    user[keys::USER_LOSSES] = 3;
    // Lets the delayed writes run first; otherwise the test would depend on values that had not
    // reached the disk.
    advance(2.1f);

    game = crashAndRestart();
    EXPECT_EQ(game->getCurrentSessionCount(), 2);
    EXPECT_FALSE(game->isSoundEnabled());
    EXPECT_FALSE(game->isPushEnabled());
    EXPECT_EQ(game->getCurrentLevelIndex(), 13);
    EXPECT_EQ(game->getNewWordsCount(true), 42);
    EXPECT_EQ(game->getCurrentEmojiPack(), 3);
    EXPECT_EQ(game->getSelectedAvatar(), 7);
    EXPECT_TRUE(game->isHardMode(4));
    EXPECT_FALSE(game->isHardMode(3));
    EXPECT_EQ(game->getHardModeStage(4), 6);
    EXPECT_EQ(game->getHardModeStage(3), 1);
    EXPECT_FALSE(game->pendingTutorial(TUTORIAL_MP_1));
    EXPECT_TRUE(game->pendingTutorial(TUTORIAL_MP_2));
    const engine::ValueMap expected = {
        {"user_free_hints", 4},
        {"user_xp", 4321},
        {"user_losses", 3},
        {"user_wins", 9},
        {"user_id", "fb123"},
        {"user_name", "Ada"},
        {"user_reference_number", "123456789"},
    };
    EXPECT_EQ(game->getUserData(), expected);
}

// RestartReadsBackEveryKey stores values that differ from these defaults, so a setter that saved
// nothing could not pass there.
TEST_F(Persistence, DefaultsOfAFreshStore) {
    VGame* game = startGame();
    EXPECT_TRUE(game->isSoundEnabled());
    EXPECT_TRUE(game->isPushEnabled());
    EXPECT_EQ(game->getCurrentLevelIndex(), 1);
    EXPECT_EQ(game->getNewWordsCount(true), 0);
    EXPECT_EQ(game->getCurrentEmojiPack(), 0);
    EXPECT_EQ(game->getSelectedAvatar(), 1);
    EXPECT_EQ(game->getHardModeStage(1), 1);
    EXPECT_FALSE(game->isHardMode(0));
}

TEST_F(Persistence, TutorialModesUseTheirOwnKeys) {
    const std::map<TUTORIAL_MODE, const char*> modes = {
        {TUTORIAL_SP_1, "sp_tut1"}, {TUTORIAL_SP_2, "sp_tut2"}, {TUTORIAL_SP_3, "sp_tut3"},
        {TUTORIAL_SP_4, "sp_tut4"}, {TUTORIAL_SP_5, "sp_tut5"}, {TUTORIAL_SP_6, "sp_tut6"},
        {TUTORIAL_MP_1, "mp_tut1"}, {TUTORIAL_MP_2, "mp_tut2"},
    };
    VGame* game = startGame();
    auto* store = engine::UserDefault::getInstance();
    for (const auto& [mode, key] : modes) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(game->pendingTutorial(mode));
        game->setTutorialComplete(mode);
        EXPECT_FALSE(game->pendingTutorial(mode));
        // The fallback is true, so false proves that this very key was written; a stored false
        // means the tutorial is done.
        EXPECT_FALSE(store->getBoolForKey(key, true));
        // Puts the key back to pending. Otherwise sp_tut1 would still be false from the loop, and
        // the check for mode 42 would prove nothing.
        store->setBoolForKey(key, true);
    }
    // Any other mode stands for the first tutorial.
    game->setTutorialComplete(static_cast<TUTORIAL_MODE>(42));
    EXPECT_FALSE(store->getBoolForKey("sp_tut1", true));
}

TEST_F(Persistence, SessionCountGrowsByOneEachLaunch) {
    startGame();
    quitAndRestart();
    EXPECT_EQ(quitAndRestart()->getCurrentSessionCount(), 3);
}

TEST_F(Persistence, PendingWritesAreDoneWhenTheGameStateIsDestroyed) {
    VGame* game = startGame();
    // Gets past the start-up writes, so what is set next is still pending when the game quits.
    advance(2.5f);
    game->setCurrentLevelIndex(20);
    setWins(12);
    game->saveUserData(true);

    game = quitAndRestart();
    EXPECT_EQ(game->getCurrentLevelIndex(), 20);
    EXPECT_EQ(wins(), 12);
    // The pending cloud save goes out exactly once on the way down, neither lost nor doubled.
    EXPECT_EQ(cloudSaves_.size(), 1u);
}

TEST_F(Persistence, UnreadableRecordIsKeptAsideNotOverwritten) {
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>user_wins";
    {
        // The enclosing block closes the stream, which puts the text on disk before startGame
        // looks for it.
        std::ofstream out(path(kRecord));
        out << damaged;
    }
    VGame* game = startGame();
    EXPECT_EQ(engine::valueForKey(game->getUserData(), keys::USER_FREE_HINTS).asInt(), 6);
    advance(1.1f);
    // A fresh default record now has the usual name, and the damaged text is found unchanged under
    // the other one.
    EXPECT_EQ(engine::valueForKey(readRecord(), keys::USER_FREE_HINTS).asInt(), 6);
    std::ifstream kept(path(VGame::kUnreadableUserDataFile));
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), damaged);
}

// The process is killed at an arbitrary moment while it keeps saving new records. Whatever the
// moment, the file left behind is a whole record: the last one reported saved, or the next.
TEST_F(Persistence, KilledWhileSavingLeavesTheOldOrTheNewRecord) {
    startGame();
    advance(2.5f);  // the start-up flush of the store has run: the child touches only the record
    // The child sends the number of each finished save through this pipe, which tells the parent
    // how far it got.
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        for (int n = 1;; ++n) {
            setWins(n);
            VGame::getInstance()->saveUserData(false);
            // Ticks long enough for the delayed save to run, so n is on disk before it is
            // acknowledged.
            for (int f = 0; f < 61; ++f) engine::Director::getInstance()->tick(gametest::kFrame);
            // A write this small to a pipe is not split, so the parent reads whole numbers. _exit
            // leaves without running the exit handlers inherited from the test runner.
            if (write(acks[1], &n, sizeof n) != sizeof n) _exit(1);
        }
    }
    // While the parent held its own writing end, the last read loop would wait forever instead of
    // seeing the end of the pipe.
    close(acks[1]);
    int saved = 0;
    while (saved < 20) ASSERT_EQ(read(acks[0], &saved, sizeof saved), (ssize_t)sizeof saved);
    kill(child, SIGKILL);
    // Once the child is reaped, nothing can change the file any more.
    waitpid(child, nullptr, 0);
    // Acks the child sent before it died; the pipe ends when its last writer is gone.
    int later = 0;
    while (read(acks[0], &later, sizeof later) == (ssize_t)sizeof later) saved = later;
    close(acks[0]);

    const int left = engine::valueForKey(readRecord(), keys::USER_WINS).asInt();
    // If 23 was the last number acknowledged, the child died during save 24 or just before
    // reporting it, so the file may hold 23 or 24.
    EXPECT_TRUE(left == saved || left == saved + 1) << "left " << left << ", saved " << saved;
}

}  // namespace
