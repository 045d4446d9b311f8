/*
 * Checks the switch between real and fake time, and how milliseconds become whole seconds. The
 * fake is static state shared by the whole process, so the fixture clears it after each test.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

namespace {

using engine::Clock;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::clearFake(); }
};

TEST_F(ClockTest, FakeClockStandsStillUntilMoved) {
    Clock::setFake(1'700'000'000'500);
    EXPECT_EQ(Clock::nowMilliseconds(), 1'700'000'000'500);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'000'000);
    // One day is 86'400 s; the odd 500 ms stay below a full second and do not show.
    Clock::advanceFake(86'400'000);
    EXPECT_EQ(Clock::nowSeconds(), 1'700'086'400);
}

TEST_F(ClockTest, SecondsRoundDownBeforeTheEpochToo) {
    Clock::setFake(-1);
    // Dividing with truncation would give 0 here; rounding down gives -1.
    EXPECT_EQ(Clock::nowSeconds(), -1);
    Clock::setFake(-1000);
    EXPECT_EQ(Clock::nowSeconds(), -1);
}

TEST_F(ClockTest, ClearingTheFakeReturnsToRealTime) {
    Clock::setFake(0);
    Clock::clearFake();
    EXPECT_FALSE(Clock::isFake());
    // Any real reading is far past the moment this code was written.
    EXPECT_GT(Clock::nowSeconds(), 1'700'000'000);
}

TEST_F(ClockTest, AdvancingWithoutAFakeFreezesRealTimeAndMovesIt) {
    const std::int64_t before = Clock::nowMilliseconds();
    Clock::advanceFake(60'000);
    EXPECT_TRUE(Clock::isFake());
    // Real time may pass between the first reading and the freeze, hence at least rather than
    // equal.
    EXPECT_GE(Clock::nowMilliseconds(), before + 60'000);
    EXPECT_EQ(Clock::nowMilliseconds(), Clock::nowMilliseconds());
}

}  // namespace
