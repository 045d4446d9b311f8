/*
 * Drives engine::run with a platform whose clock and window are scripted, and checks the order of
 * steps in a frame, the pacing and the reasons to end. A callback on the Director's scheduler
 * writes to the same log as the platform, so one list shows the order across both. The Director is
 * shared state, so it is destroyed after each test.
 */
#include "engine/platform/Loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {

using engine::Director;
using engine::RunOptions;
using Log = std::vector<std::string>;

constexpr const char* kTickKey = "tick";

// A platform whose clock the test owns: waiting moves it to the time waited for, and every step
// of the loop is written to the log.
class ScriptedPlatform : public engine::Platform {
public:
    explicit ScriptedPlatform(Log& log) : log_(log) {}

    // Counts from 0, so closeAtPoll = 3 lets three polls through and refuses the fourth; -1 never
    // matches.
    bool pollInput() override {
        log_.push_back("poll");
        return polls_++ != closeAtPoll;
    }
    void present() override { log_.push_back("present"); }
    double now() override { return now_; }
    // Records the time asked for even when it has already passed, but never moves the clock back.
    // Waits go to their own list and not to the log.
    void waitUntil(double time) override {
        waits.push_back(time);
        if (time > now_) now_ = time;
    }

    // Moves the clock as if the machine had stalled.
    void stall(double seconds) { now_ += seconds; }

    int closeAtPoll = -1;
    std::vector<double> waits;

private:
    Log& log_;
    double now_ = 0;
    int polls_ = 0;
};

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback holds the fixture's address, so it must not run once the test is over.
        Director::getInstance()->getScheduler()->schedule(
            [this](float dt) {
                log.push_back("tick");
                ticks.push_back(dt);
            },
            this, 0, kTickKey);
    }
    void TearDown() override { Director::destroyInstance(); }

    // Declared before the platform, which keeps a reference to it, so the log is destroyed after
    // the platform.
    Log log;
    std::vector<float> ticks;
    ScriptedPlatform platform{log};
};

TEST_F(LoopTest, EachFrameWaitsItsTimeThenPollsTicksAndPresents) {
    EXPECT_EQ(engine::run(platform, {.frames = 2}), 2);
    EXPECT_EQ(log, (Log{"poll", "tick", "present", "poll", "tick", "present"}));
}

TEST_F(LoopTest, TheDirectorsAnimationIntervalPacesAndTicksTheFrames) {
    constexpr float kInterval = 1.0f / 30;
    Director::getInstance()->setAnimationInterval(kInterval);
    engine::run(platform, {.frames = 3});
    ASSERT_EQ(platform.waits.size(), 3u);
    // The clock starts at 0, so the waits are for about 0.033, 0.067 and 0.1 seconds.
    for (std::size_t i = 0; i < platform.waits.size(); ++i)
        EXPECT_NEAR(platform.waits[i], kInterval * static_cast<double>(i + 1), 1e-9);
    // An exact comparison: a tick is expected to get the set interval itself, not a difference
    // between clock readings.
    EXPECT_EQ(ticks, (std::vector<float>{kInterval, kInterval, kInterval}));
}

TEST_F(LoopTest, ALateFrameIsNotMadeUpForWithFramesInABurst) {
    constexpr float kInterval = 1.0f / 60;
    engine::run(platform, {.frames = 1});
    // The stall falls between two runs on one platform, so waits[0] belongs to the first run and
    // waits[1] and waits[2] to the second. Frames made up in a burst would ask for times before
    // stalledAt, or less than an interval apart.
    platform.stall(1.0);
    const double stalledAt = platform.now();
    engine::run(platform, {.frames = 2});
    ASSERT_EQ(platform.waits.size(), 3u);
    EXPECT_GE(platform.waits[1], stalledAt);
    EXPECT_NEAR(platform.waits[2] - platform.waits[1], kInterval, 1e-9);
}

struct EndCase {
    const char* name;
    long budget;
    int closeAtPoll;  // -1: never
    long endAfter;    // the director ends after this frame; -1: never
    long stopAfter;   // afterFrame returns false after this frame; -1: never
    long expectedFrames;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopEndTest : public LoopTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LoopEndTest, TheLoopEndsOnTheFirstReasonToStop) {
    const EndCase& c = GetParam();
    platform.closeAtPoll = c.closeAtPoll;
    const long frames = engine::run(platform, {.frames = c.budget, .afterFrame = [&](long frame) {
                                                   // Frames are numbered from 0, so ending after frame
                                                   // 1 makes two frames. Unless stopAfter names the
                                                   // same frame, the callback still returns true here,
                                                   // which leaves the director as the reason to stop.
                                                   if (frame == c.endAfter)
                                                       Director::getInstance()->end();
                                                   return frame != c.stopAfter;
                                               }});
    EXPECT_EQ(frames, c.expectedFrames);
    // A poll that reports the window closed must not be followed by a tick: with closeAtPoll = 3
    // there are four polls but three ticks.
    EXPECT_EQ(ticks.size(), static_cast<std::size_t>(c.expectedFrames));
}

// In the last row the caller stops after frame 2, before the director's frame 4, the refused poll
// 7 and the budget of 10, so three frames run.
INSTANTIATE_TEST_SUITE_P(Cases, LoopEndTest,
                         ::testing::Values(EndCase{"TheBudgetIsSpent", 4, -1, -1, -1, 4},
                                           EndCase{"AZeroBudgetRunsNoFrame", 0, -1, -1, -1, 0},
                                           EndCase{"TheWindowIsClosed", -1, 3, -1, -1, 3},
                                           EndCase{"TheDirectorEnds", -1, -1, 1, -1, 2},
                                           EndCase{"TheCallerStops", -1, -1, -1, 5, 6},
                                           EndCase{"TheEarliestReasonWins", 10, 7, 4, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
