/*
 * Checks the store of lives: how slots are taken, freed and re-timed, which reminder is scheduled,
 * and what the hearts show. A slot holds either the "available" mark or the time, in seconds, at
 * which its life returns. Tests write slots straight into the user defaults, run one operation of
 * the game, and read the slots back relative to the fake clock. Reminders arrive through an
 * installed link and announcements through recorded events. The game object is kept from case to
 * case, which works because it reads slots and period from the store on each call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/GameLinks.h"
#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "tests/harness/Harness.h"

namespace {

// A slot as seen from the moment of the operation: nullopt = the life is available, otherwise the
// seconds until it returns (negative: overdue).
using Slot = std::optional<std::int64_t>;
using Slots = std::array<Slot, VGame::kLifeSlots>;
constexpr Slot kFree = std::nullopt;

class LivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLinks links;
        links.scheduleHeartFullPush = [this](int seconds) { reminders.push_back(seconds); };
        // The link captures this fixture, so TearDown replaces it with an empty set once the game
        // is destroyed.
        GameLinks::install(std::move(links));
        game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        harness.recordEvents(events::QMT_CUSTOM_EVENT);
    }

    void TearDown() override {
        VGame::destroyInstance();
        GameLinks::install({});
    }

    std::int64_t now() const { return harness.clockMs() / 1000; }

    void setPeriod(int seconds) {
        engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE_REGEN_TIME, seconds);
    }

    // Writes the slots straight into the store, as an earlier run would have left them.
    void storeSlots(const Slots& slots) {
        // Slots are numbered from 1 in the store and in the game but from 0 in the array, hence
        // the slot - 1.
        for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
            const Slot& s = slots[slot - 1];
            engine::UserDefault::getInstance()->setInt64ForKey(
                keys::LIFE_STATUS_PREFIX + std::to_string(slot),
                s ? now() + *s : VGame::kLifeAvailable);
        }
    }

    Slots slots() const {
        Slots result;
        for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
            const std::int64_t status = game->getLiveStatus(slot);
            // The difference is taken from the current clock, so a slot written as 490 reads back
            // as 490 only while the clock stands still between the two.
            result[slot - 1] = status == VGame::kLifeAvailable ? kFree : Slot(status - now());
        }
        return result;
    }

    // Counts the announcements made since SetUp. storeSlots() goes round the game and adds none.
    int livesEvents() const {
        int count = 0;
        for (const auto& data : harness.eventData(events::QMT_CUSTOM_EVENT)) {
            if (data == events::EVENT_LIVE_RESTORED) ++count;
        }
        return count;
    }

    engine::testing::Harness harness;
    VGame* game = nullptr;
    std::vector<int> reminders;
};

enum class Op { Lose, Check, Restore };

// One row of the table: slots before and after, relative to the clock, and the reminders expected
// from this operation alone. An empty list means that none may be scheduled.
struct SlotCase {
    const char* name;
    Slots before;
    int period;
    Op op;
    Slots after;
    std::vector<int> reminders;
};

// A loss takes the highest free slot and sets it to the latest pending return, or to now if that
// is later, plus the period less 10 s. With a period of 600 the first loss gives 590, and one made
// behind a slot at 490 gives 490 + 590 = 1080. The reminder is the latest return of all, and is
// scheduled again even when no life was left to lose. A restore frees the earliest return and sets
// the others to whole periods from now, 600 and 1200, without the 10 s taken off. A check
// schedules nothing.
TEST_F(LivesTest, EachOperationMovesTheSlotsAndTheReminder) {
    const SlotCase cases[] = {
        {"the first loss takes slot 5",
         {kFree, kFree, kFree, kFree, kFree},
         600,
         Op::Lose,
         {kFree, kFree, kFree, kFree, 590},
         {590}},
        // The first loss 100 s ago left slot 5 at 590 - 100.
        {"a later loss queues after the last",
         {kFree, kFree, kFree, kFree, 490},
         600,
         Op::Lose,
         {kFree, kFree, kFree, 1080, 490},
         {1080}},
        {"with no life left nothing changes",
         {100, 900, 300, 400, 500},
         600,
         Op::Lose,
         {100, 900, 300, 400, 500},
         {900}},
        {"an overdue slot does not pull the queue back",
         {kFree, kFree, kFree, kFree, -5000},
         600,
         Op::Lose,
         {kFree, kFree, kFree, 590, -5000},
         {590}},
        {"a short period gives a reminder already due",
         {kFree, kFree, kFree, kFree, kFree},
         5,
         Op::Lose,
         {kFree, kFree, kFree, kFree, -5},
         {-5}},
        {"a period of 0 counts as the default",
         {kFree, kFree, kFree, kFree, kFree},
         0,
         Op::Lose,
         {kFree, kFree, kFree, kFree, 590},
         {590}},
        {"a negative period counts as the default",
         {kFree, kFree, kFree, kFree, kFree},
         -30,
         Op::Lose,
         {kFree, kFree, kFree, kFree, 590},
         {590}},

        {"a check frees the first due slot only",
         {kFree, -5, 0, kFree, 40},
         600,
         Op::Check,
         {kFree, kFree, 0, kFree, 40},
         {}},
        {"a check frees a slot far in the past",
         {kFree, kFree, kFree, kFree, -2'000'000'000},
         600,
         Op::Check,
         {kFree, kFree, kFree, kFree, kFree},
         {}},
        {"a check before any is due frees none",
         {kFree, kFree, 1, 2, 3},
         600,
         Op::Check,
         {kFree, kFree, 1, 2, 3},
         {}},

        {"a restore frees the earliest and re-times the rest",
         {kFree, kFree, 50, kFree, 30},
         600,
         Op::Restore,
         {kFree, kFree, 600, kFree, kFree},
         {600}},
        {"a restore breaks a tie towards the later slot",
         {kFree, kFree, kFree, 100, 100},
         600,
         Op::Restore,
         {kFree, kFree, kFree, 600, kFree},
         {600}},
        {"the re-timed lives return a period apart",
         {100, 700, kFree, 1300, kFree},
         600,
         Op::Restore,
         {kFree, 600, kFree, 1200, kFree},
         {1200}},
        {"restoring the last pending life leaves the reminder",
         {kFree, kFree, kFree, kFree, 30},
         600,
         Op::Restore,
         {kFree, kFree, kFree, kFree, kFree},
         {}},
        {"a restore with every life there does nothing",
         {kFree, kFree, kFree, kFree, kFree},
         600,
         Op::Restore,
         {kFree, kFree, kFree, kFree, kFree},
         {}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        setPeriod(c.period);
        storeSlots(c.before);
        // The list grows across cases, so it is emptied just before the operation under test.
        reminders.clear();
        switch (c.op) {
            case Op::Lose:
                game->lostALive();
                break;
            case Op::Check:
                game->checkLives();
                break;
            case Op::Restore:
                game->restoreALive();
                break;
        }
        EXPECT_EQ(slots(), c.after);
        EXPECT_EQ(reminders, c.reminders);
    }
}

// Each pending life shows how much of the period has passed, in fixed steps: with 1000 s in all,
// 20 s left is 98% passed and shows 75, while 950 s left is 5% passed and shows 20. A return a
// whole period away or more shows 0. Lives that are due but not yet freed are left out, so the
// list can be shorter than the number of slots.
TEST_F(LivesTest, HeartLevelsListAvailableLivesFirstThenTheNearestReturn) {
    struct Case {
        const char* name;
        Slots slots;
        int period;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"all lives there", {kFree, kFree, kFree, kFree, kFree}, 600, {100, 100, 100, 100, 100}},
        {"half a period and beyond a period",
         {kFree, 300, kFree, 900, kFree},
         600,
         {100, 100, 100, 50, 0}},
        {"sorted by time left, not by slot",
         {500, 100, kFree, kFree, kFree},
         600,
         {100, 100, 100, 75, 30}},
        // With a period of 1000 the seconds left are tenths of a percent still to go.
        {"every fill level", {5, 20, 300, 700, 950}, 1000, {100, 75, 50, 30, 20}},
        {"nearly or more than a period away",
         {995, 1000, 1500, kFree, kFree},
         1000,
         {100, 100, 0, 0, 0}},
        {"a due life not yet freed has no heart", {kFree, 0, kFree, -7, 300}, 600, {100, 100, 50}},
        {"a period of 0 counts as the default",
         {kFree, kFree, kFree, kFree, 300},
         0,
         {100, 100, 100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPeriod(c.period);
        storeSlots(c.slots);
        EXPECT_EQ(game->getLivesPercentage(), c.levels);
    }
}

TEST_F(LivesTest, LivesComeBackOneByOneAsTheClockMovesOn) {
    const std::int64_t start = now();
    game->lostALive();
    harness.setClockMs((start + 100) * 1000);
    game->lostALive();
    game->lostALive();
    EXPECT_EQ(game->getNoOfLivesAvailable(), 2);
    // The first loss returns at start + 590. The next two happen at start + 100 and queue at start
    // + 1180 and start + 1770, which is 1080 and 1670 s from then.
    EXPECT_EQ(reminders, (std::vector<int>{590, 1080, 1670}));
    EXPECT_EQ(game->getLiveStatus(3), start + 3 * 590);

    // Long after every return, each check frees one more life, lowest slot first.
    harness.setClockMs((start + 5000) * 1000);
    // Slots 3 to 5 are all due by now, but reading the levels frees none of them; only the two
    // lives never lost are listed.
    EXPECT_EQ(game->getLivesPercentage(), (std::vector<int>{100, 100}));
    // The fourth check finds nothing pending and leaves the count at 5.
    for (int expected : {3, 4, 5, 5}) {
        game->checkLives();
        EXPECT_EQ(game->getNoOfLivesAvailable(), expected);
    }
    EXPECT_EQ(game->getLiveStatus(3), VGame::kLifeAvailable);
}

TEST_F(LivesTest, EverySlotWriteIsAnnouncedAndReachesStorage) {
    storeSlots({kFree, 100, 200, kFree, 300});
    game->restoreALive();  // frees one and re-times two
    // Slot 2, the earliest, is freed and slots 3 and 5 get new times: three writes, three
    // announcements.
    EXPECT_EQ(livesEvents(), 3);
    game->setLiveStatus(1, VGame::kLifeAvailable);  // announced even when nothing changes
    EXPECT_EQ(livesEvents(), 4);

    // Writes are held back for a moment; once the flush delay has passed, nothing may be left
    // pending.
    harness.advance(VGame::kFlushDelay);
    EXPECT_EQ(engine::UserDefault::getInstance()->pendingChanges(), 0u);
}

TEST_F(LivesTest, ASlotAtTheEndOfTimeStaysPendingWithoutWrappingIntoThePast) {
    // Only a damaged store holds such a time; the next loss queues behind it, so it must not
    // wrap round to a life that is due at once.
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    storeSlots({kFree, kFree, kFree, kFree, kFree});
    engine::UserDefault::getInstance()->setInt64ForKey(keys::LIFE_STATUS_PREFIX + std::string("1"),
                                                       kEnd);
    game->lostALive();
    // Adding 590 s to the largest time stops at that same value. The reminder, an int, stops at
    // its own largest value in the same way.
    EXPECT_EQ(game->getLiveStatus(5), kEnd);
    EXPECT_EQ(reminders, (std::vector<int>{std::numeric_limits<int>::max()}));
    game->checkLives();
    // Slots 1 and 5 are both pending at the end of time, which leaves 2, 3 and 4.
    EXPECT_EQ(game->getNoOfLivesAvailable(), 3);
}

TEST_F(LivesTest, ReturnTimesAfter2038SurviveARestartAndOld32BitSlotsStillRead) {
    constexpr std::int64_t k2040 = 2'208'988'800;  // 2040-01-01T00:00:00Z
    constexpr std::int64_t kOld = 1'800'000'000;
    // Stored as a plain int, unlike the 64-bit values the other tests write, to show that the game
    // reads both forms from the same key.
    engine::UserDefault::getInstance()->setIntegerForKey(
        keys::LIFE_STATUS_PREFIX + std::string("2"), static_cast<int>(kOld));
    harness.setClockMs(k2040 * 1000);
    game->lostALive();
    // The flush must happen before the objects are destroyed, since the restart below has to find
    // the new time in storage.
    harness.advance(VGame::kFlushDelay);
    // Slot 2 is long overdue in 2040, so the loss counts from now. The result, 2,208,989,390, is
    // beyond the 32-bit limit of 2,147,483,647 and would come back wrong if it were cut to an int
    // anywhere.
    const std::int64_t returns = k2040 + 590;

    VGame::destroyInstance();
    // Destroying the store as well drops its values from memory, so the new instance has to load
    // them again.
    engine::UserDefault::destroyInstance();
    game = VGame::getInstance();
    game->init(0, 1, 1.0f, true);
    EXPECT_EQ(game->getLiveStatus(5), returns);
    EXPECT_EQ(game->getLiveStatus(2), kOld);
    game->checkLives();
    EXPECT_EQ(game->getLiveStatus(2), VGame::kLifeAvailable);
}

}  // namespace
