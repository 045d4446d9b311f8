/*
 * Drives a scheduler by hand with chosen time steps and checks when timers fire, in what order and
 * with what reported time. A timer is identified by its key together with its target, and a target
 * is just the address of a local variable. Many tests change the timers from inside a callback, to
 * pin down what an update in progress still runs. The timing table covers intervals and delays,
 * and the single tests cover pausing, replacing and unscheduling.
 */
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Scheduler;

constexpr float kFrame = 1.0f / 60;

// Describes one timer and the steps fed to it; firesPerFrame has one count for each entry in
// frames.
struct TimerCase {
    const char* name;
    float interval;
    bool once;
    std::vector<float> frames;
    std::vector<int> firesPerFrame;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class SchedulerTiming : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTiming, FiresInTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    int target = 0;
    int fires = 0;
    auto count = [&](float) { ++fires; };
    if (c.once) {
        scheduler.scheduleOnce(count, &target, c.interval, "t");
    } else {
        scheduler.schedule(count, &target, c.interval, "t");
    }
    std::vector<int> seen;
    for (float dt : c.frames) {
        // Reset before each update, so the list holds firings per frame and not a running total.
        fires = 0;
        scheduler.update(dt);
        seen.push_back(fires);
    }
    EXPECT_EQ(seen, c.firesPerFrame);
}

std::vector<float> frames(int n, float dt = kFrame) {
    return std::vector<float>(n, dt);
}

// Frames are numbered from 1, so 30 and 60 mark the entries at index 29 and 59. The numbers must
// lie between 1 and n.
std::vector<int> firesAt(int n, std::initializer_list<int> oneBasedFrames) {
    std::vector<int> fires(n, 0);
    for (int f : oneBasedFrames) fires[f - 1] = 1;
    return fires;
}

// In the first case the time reaches 0.3, then 0.6 and fires, leaving 0.1; 0.4 is too little and
// 0.7 fires again. The cases in whole frames add up many steps of 1/60, so a rounding error in the
// sum must not push the firing one frame late.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTiming,
    ::testing::Values(
        TimerCase{"RepeatKeepsRemainder", 0.5f, false, {0.3f, 0.3f, 0.3f, 0.3f}, {0, 1, 0, 1}},
        // One long frame owes three firings; they are paid one per frame, not at once.
        TimerCase{"AtMostOncePerFrame", 0.1f, false, {0.35f, 0, 0, 0}, {1, 1, 1, 0}},
        TimerCase{"IntervalZeroEveryFrame", 0, false, frames(3), {1, 1, 1}},
        TimerCase{"HalfSecondInWholeFrames", 0.5f, false, frames(60), firesAt(60, {30, 60})},
        TimerCase{"OnceAtItsDelay", 1.0f, true, frames(70), firesAt(70, {60})},
        TimerCase{"OnceWithZeroDelayInTheFirstUpdate", 0, true, frames(2), {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, RepeatingTimerReportsTheTimeSinceItLastFired) {
    Scheduler scheduler;
    int target = 0;
    std::vector<float> reported;
    scheduler.schedule([&](float dt) { reported.push_back(dt); }, &target, 0.5f, "t");
    for (float dt : {0.3f, 0.3f, 0.5f}) scheduler.update(dt);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_FLOAT_EQ(reported[0], 0.6f);
    // The 0.1 left over from the first firing plus the new 0.5, so the reported time includes the
    // remainder.
    EXPECT_FLOAT_EQ(reported[1], 0.6f);
}

// The second call with the same key and target is ignored, including its longer delay: the first
// timer goes on from 0.6 and fires at 1.0. The same key on another target is a separate timer.
TEST(Scheduler, SchedulingAPendingKeyKeepsTheTimerItsTimeAndItsCallback) {
    Scheduler scheduler;
    int target = 0;
    int other = 0;
    std::vector<std::string> fired;
    scheduler.scheduleOnce([&](float) { fired.push_back("first"); }, &target, 1.0f, "k");
    scheduler.update(0.6f);
    scheduler.scheduleOnce([&](float) { fired.push_back("second"); }, &target, 5.0f, "k");
    scheduler.scheduleOnce([&](float) { fired.push_back("other"); }, &other, 0.4f, "k");
    scheduler.update(0.4f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "other"}));
    EXPECT_FALSE(scheduler.isScheduled("k", &target));
}

// The targets alternate, so grouping the timers by target, or sorting them by address, would break
// the expected order.
TEST(Scheduler, FiresInTheOrderScheduled) {
    Scheduler scheduler;
    int a = 0, b = 0;
    std::string order;
    scheduler.schedule([&](float) { order += "1"; }, &b, 0, "x");
    scheduler.schedule([&](float) { order += "2"; }, &a, 0, "y");
    scheduler.schedule([&](float) { order += "3"; }, &b, 0, "z");
    scheduler.update(kFrame);
    EXPECT_EQ(order, "123");
}

TEST(Scheduler, TimerScheduledDuringUpdateStartsCountingInTheNextUpdate) {
    Scheduler scheduler;
    int target = 0;
    std::vector<std::string> fired;
    scheduler.scheduleOnce(
        [&](float) {
            fired.push_back("outer");
            scheduler.scheduleOnce([&](float) { fired.push_back("inner"); }, &target, 0.5f,
                                   "inner");
        },
        &target, 0, "outer");
    // This half second would be enough for the inner timer if it counted, but the timer was added
    // during the update and starts from zero afterwards.
    scheduler.update(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    EXPECT_TRUE(scheduler.isScheduled("inner", &target));
    scheduler.update(0.25f);
    EXPECT_EQ(fired.size(), 1u);
    scheduler.update(0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

// The first callback removes a timer whose turn is still to come in the same update, and also
// itself while it is running. The second update shows that both are gone for good.
TEST(Scheduler, TimerUnscheduledDuringUpdateDoesNotFire) {
    Scheduler scheduler;
    int target = 0;
    std::vector<std::string> fired;
    scheduler.schedule(
        [&](float) {
            fired.push_back("a");
            scheduler.unschedule("b", &target);
            scheduler.unschedule("a", &target);
        },
        &target, 0, "a");
    scheduler.schedule([&](float) { fired.push_back("b"); }, &target, 0, "b");
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(scheduler.isScheduled("a", &target));
}

TEST(Scheduler, OneShotMayScheduleItsOwnKeyAgainFromItsCallback) {
    Scheduler scheduler;
    int target = 0;
    int fires = 0;
    std::function<void(float)> rearm = [&](float) {
        // A key that is still pending would ignore this call, so the one-shot must have given up
        // its key before its callback runs. The new timer waits for the next update, which spreads
        // the three firings over three updates.
        if (++fires < 3) scheduler.scheduleOnce(rearm, &target, 0, "k");
    };
    scheduler.scheduleOnce(rearm, &target, 0, "k");
    for (int i = 0; i < 5; ++i) scheduler.update(kFrame);
    EXPECT_EQ(fires, 3);
}

TEST(Scheduler, PausedTargetKeepsItsElapsedTime) {
    Scheduler scheduler;
    int target = 0;
    int late = 0;
    int fires = 0;
    scheduler.scheduleOnce([&](float) { ++fires; }, &target, 0.5f, "t");
    // The last argument starts this timer's target paused, so it gathers no time until it is
    // resumed.
    scheduler.scheduleOnce([&](float) { ++fires; }, &late, 0.1f, "t", true);
    scheduler.update(0.3f);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    // Ten seconds would satisfy both timers, but paused time does not count.
    scheduler.update(10);
    EXPECT_EQ(fires, 0);

    scheduler.resumeTarget(&target);
    // Together with the 0.3 from before the pause, this completes the delay of 0.5.
    scheduler.update(0.2f);
    EXPECT_EQ(fires, 1);

    scheduler.resumeTarget(&late);
    scheduler.update(0.1f);
    EXPECT_EQ(fires, 2);
}

TEST(Scheduler, TimersAddedToAPausedTargetWaitAndUnscheduleAllForgetsThePause) {
    Scheduler scheduler;
    int target = 0;
    int fires = 0;
    // A target can be paused before it has a timer, and the pause applies to those added later.
    scheduler.pauseTarget(&target);
    scheduler.schedule([&](float) { ++fires; }, &target, 0, "t");
    scheduler.update(kFrame);
    EXPECT_EQ(fires, 0);

    // Clears the pause along with the timers, so the timer added next runs without a resume.
    scheduler.unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
    scheduler.schedule([&](float) { ++fires; }, &target, 0, "t");
    scheduler.update(kFrame);
    EXPECT_EQ(fires, 1);
}

// The callback adds a timer and then clears everything, so neither that new timer nor "second",
// which was still waiting for its turn in this update, may fire.
TEST(Scheduler, UnscheduleAllDuringUpdateStopsEverythingIncludingNewTimers) {
    Scheduler scheduler;
    int target = 0;
    int fires = 0;
    scheduler.schedule(
        [&](float) {
            scheduler.schedule([&](float) { ++fires; }, &target, 0, "new");
            scheduler.unscheduleAll();
        },
        &target, 0, "first");
    scheduler.schedule([&](float) { ++fires; }, &target, 0, "second");
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    EXPECT_EQ(fires, 0);
    EXPECT_FALSE(scheduler.isScheduled("new", &target));
}

}  // namespace
