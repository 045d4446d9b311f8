/*
 * Checks the persistent key-value store: lenient typed reads, counting of pending changes, and
 * what survives a reopen, a killed process or a damaged file. Setters change what the current
 * instance answers at once, while flush moves the changes to the SQLite file. Tests therefore read
 * twice, first from the live instance and then from a new one opened on the same file. The store
 * and FileUtils are process-wide singletons, so the fixture resets them around a test and points
 * them at a temporary folder.
 */
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "tests/engine/TempFolder.h"

namespace {

using engine::FileUtils;
using engine::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropped first, so that the next getInstance builds its store after the writable path has
        // been set to this test's folder.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(temp.path());
    }
    void TearDown() override {
        // The store goes before the FileUtils it was set up with, and both go before temp, a
        // member, deletes the folder.
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }

    // What storage holds: a fresh store on the same file.
    UserDefault* reopen() {
        // This invalidates earlier pointers to the store, so callers must take the returned one.
        // Changes not yet flushed are lost.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    // Comparing the raw file shows a write even when the stored values would read the same.
    std::string storeBytes() const {
        return FileUtils::getInstance()->getStringFromFile(temp / "UserDefault.sqlite");
    }

    enginetest::TempFolder temp;
};

// One value written through one setter, with the answer expected from each typed getter.
struct TypedCase {
    std::string key;
    std::function<void(UserDefault*, const std::string&)> set;
    bool b;
    int i;
    int64_t i64;
    float f;
    double d;
    std::string s;
};

// The fallbacks differ from the expected values (the opposite bool, -1, "default"), so a getter
// that wrongly falls back is noticed.
void expectReads(UserDefault* store, const TypedCase& c) {
    EXPECT_TRUE(store->hasKey(c.key));
    EXPECT_EQ(store->getBoolForKey(c.key, !c.b), c.b);
    EXPECT_EQ(store->getIntegerForKey(c.key, -1), c.i);
    EXPECT_EQ(store->getInt64ForKey(c.key, -1), c.i64);
    EXPECT_FLOAT_EQ(store->getFloatForKey(c.key, -1), c.f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey(c.key, -1), c.d);
    EXPECT_EQ(store->getStringForKey(c.key, "default"), c.s);
}

// Reads convert between types: 9000000000 read as an int is clamped to 2147483647, and the float
// 0.1 gives the short text "0.1" but reads as a double with the float's own rounding. The keys and
// texts with quotes and SQL must come back unchanged, which shows they are handled as data, and an
// empty key is a valid key.
TEST_F(UserDefaultTest, EveryTypeReadsBackLenientlyBeforeAndAfterReopening) {
    const int64_t big = 9'000'000'000;
    const std::vector<TypedCase> cases = {
        {"bool", [](UserDefault* u, const std::string& k) { u->setBoolForKey(k, true); }, true, 1,
         1, 1, 1, "true"},
        {"int", [](UserDefault* u, const std::string& k) { u->setIntegerForKey(k, -5); }, true, -5,
         -5, -5, -5, "-5"},
        {"int64", [=](UserDefault* u, const std::string& k) { u->setInt64ForKey(k, big); }, true,
         2147483647, big, 9e9f, 9e9, "9000000000"},
        {"float", [](UserDefault* u, const std::string& k) { u->setFloatForKey(k, 0.1f); }, true, 0,
         0, 0.1f, static_cast<double>(0.1f), "0.1"},
        {"double", [](UserDefault* u, const std::string& k) { u->setDoubleForKey(k, 2.75); }, true,
         2, 2, 2.75f, 2.75, "2.75"},
        {"string", [](UserDefault* u, const std::string& k) { u->setStringForKey(k, "12"); }, true,
         12, 12, 12, 12, "12"},
        {"it's'); DROP TABLE data; --",
         [](UserDefault* u, const std::string& k) { u->setStringForKey(k, "'; DELETE FROM data"); },
         false, 0, 0, 0, 0, "'; DELETE FROM data"},
        {"", [](UserDefault* u, const std::string& k) { u->setStringForKey(k, "h\xC3\xA9"); },
         false, 0, 0, 0, 0, "h\xC3\xA9"},
    };
    UserDefault* store = UserDefault::getInstance();
    // Everything is stored before anything is read, so a key that overwrote another would show.
    for (const TypedCase& c : cases) c.set(store, c.key);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE("in memory: " + c.key);
        expectReads(store, c);
    }
    ASSERT_TRUE(store->flush());
    store = reopen();
    // The same table must hold after a trip through the file, so the stored form has to keep
    // enough to repeat each conversion.
    for (const TypedCase& c : cases) {
        SCOPED_TRACE("reopened: " + c.key);
        expectReads(store, c);
    }

    // An absent key gives the caller's default, or 0 and empty text when none is passed.
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(store->getInt64ForKey("absent", big), big);
    EXPECT_FLOAT_EQ(store->getFloatForKey("absent", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(store->getIntegerForKey("absent"), 0);
    EXPECT_EQ(store->getStringForKey("absent"), "");
}

TEST_F(UserDefaultTest, FlushCommitsOnlyRealChangesAndAnEmptyFlushWritesNothing) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("coins", 10);
    store->setIntegerForKey("coins", 20);
    store->setStringForKey("name", "ann");
    // Deleting a key that does not exist is not a change, and two writes to "coins" count once, so
    // two changes are pending: "coins" and "name".
    store->deleteValueForKey("never set");
    EXPECT_EQ(store->pendingChanges(), 2u);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->getFlushCount(), 1);
    EXPECT_EQ(store->pendingChanges(), 0u);

    const std::string committed = storeBytes();
    // These equal the committed values, so nothing becomes pending; the flush still succeeds but
    // neither raises the count nor touches the file.
    store->setIntegerForKey("coins", 20);
    store->setStringForKey("name", "ann");
    EXPECT_EQ(store->pendingChanges(), 0u);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->getFlushCount(), 1);
    EXPECT_EQ(storeBytes(), committed);

    store->deleteValueForKey("name");
    // The value changes from a number to text under the same key; with the deletion above, that
    // makes two changes.
    store->setStringForKey("coins", "many");
    EXPECT_FALSE(store->hasKey("name"));
    EXPECT_EQ(store->pendingChanges(), 2u);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->getFlushCount(), 2);

    store = reopen();
    EXPECT_FALSE(store->hasKey("name"));
    EXPECT_EQ(store->getStringForKey("coins"), "many");
    // The count belongs to the instance, not to the file, so a new one starts at zero.
    EXPECT_EQ(store->getFlushCount(), 0);
}

// An overwrite, a new key and a deletion are all left pending, and the reopened store must show
// none of them.
TEST_F(UserDefaultTest, ReopeningSeesOnlyWhatWasFlushed) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 1);
    store->setBoolForKey("sound", true);
    ASSERT_TRUE(store->flush());
    store->setIntegerForKey("level", 2);
    store->setStringForKey("unsaved", "x");
    store->deleteValueForKey("sound");

    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("level"), 1);
    EXPECT_TRUE(store->getBoolForKey("sound"));
    EXPECT_FALSE(store->hasKey("unsaved"));
}

TEST_F(UserDefaultTest, AProcessKilledAfterAFlushLeavesExactlyTheFlushedState) {
    // The parent has not opened the store yet. This order matters because an SQLite connection
    // must not be carried across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* store = UserDefault::getInstance();
        store->setIntegerForKey("first", 1);
        store->flush();
        store->setIntegerForKey("first", 10);
        store->setStringForKey("text", "kept");
        store->setInt64ForKey("wide", 9'000'000'000);
        store->flush();
        // This third batch is never flushed. SIGKILL cannot be caught, so no destructor or exit
        // handler gets a chance to save it.
        store->setIntegerForKey("first", 100);
        store->setBoolForKey("lost", true);
        store->deleteValueForKey("text");
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child died from its own SIGKILL and did not exit or crash earlier, which
    // would make the checks below meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    UserDefault* store = UserDefault::getInstance();
    // 10 is the value of the second flush: 1 would mean that flush was lost, 100 that unflushed
    // data got through.
    EXPECT_EQ(store->getIntegerForKey("first"), 10);
    EXPECT_EQ(store->getStringForKey("text"), "kept");
    EXPECT_EQ(store->getInt64ForKey("wide"), 9'000'000'000);
    EXPECT_FALSE(store->hasKey("lost"));
}

// A file of 4096 question marks is not an SQLite database. The store still works in memory, but
// flush reports failure and keeps the change pending.
TEST_F(UserDefaultTest, AnUnreadableStoreIsNeverOverwritten) {
    const std::string damaged(4096, '?');
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(damaged, temp / "UserDefault.sqlite"));

    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("coins", 5);
    EXPECT_EQ(store->getIntegerForKey("coins"), 5);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->pendingChanges(), 1u);
    EXPECT_EQ(store->getFlushCount(), 0);
    // Destroyed before the comparison, so that a write made while closing would be seen too.
    UserDefault::destroyInstance();
    EXPECT_EQ(storeBytes(), damaged);
}

}  // namespace
