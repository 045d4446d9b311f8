#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "tests/core/GameFixture.h"

namespace {

using gametest::GameFixture;

constexpr int kFramesPerSecond = 60;
constexpr int kTimelineFrames = 6 * kFramesPerSecond;

// A request at a frame of the timeline; for saves, whether it asks for the cloud copy.
struct Request {
    int frame;
    bool toCloud = false;
};

struct Timeline {
    const char* name;
    std::vector<Request> requests;
    // Frames after the timeline's start at which the write is expected: the timer is due in the
    // frame its elapsed time reaches the delay, so one frame of float rounding is allowed.
    std::vector<int> writes;
    std::vector<int> cloudSends = {};
};

void expectFramesNear(const std::vector<int>& actual, const std::vector<int>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1);
}

class Debounce : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
        advance(2.5f);  // the start-up's own flush and first-run save are done
        std::filesystem::remove(path(VGame::kUserDataFile));
        forgetCloudSaves();
        start_ = frames_;
    }

    // Runs the timeline; calls request at each request frame and observe after every frame.
    void run(const Timeline& timeline, const std::function<void(const Request&)>& request,
             const std::function<void(int)>& observe) {
        std::size_t next = 0;
        for (int frame = 0; frame < kTimelineFrames; ++frame) {
            while (next < timeline.requests.size() && timeline.requests[next].frame == frame) {
                request(timeline.requests[next++]);
            }
            tick();
            observe(frame + 1);
        }
    }

    std::vector<int> cloudFrames() const {
        std::vector<int> frames;
        for (long f : cloudSaves_) frames.push_back(static_cast<int>(f - start_));
        return frames;
    }

    long start_ = 0;
};

class StoreFlush : public Debounce, public ::testing::WithParamInterface<Timeline> {};

TEST_P(StoreFlush, OneFlushTwoSecondsAfterTheFirstRequest) {
    const Timeline& timeline = GetParam();
    auto* store = engine::UserDefault::getInstance();
    int value = 0;
    int flushes = store->getFlushCount();
    std::vector<int> flushFrames;
    run(
        timeline, [&](const Request&) { VGame::getInstance()->setSelectedAvatar(++value); },
        [&](int frame) {
            if (store->getFlushCount() != flushes) flushFrames.push_back(frame);
            flushes = store->getFlushCount();
        });
    expectFramesNear(flushFrames, timeline.writes);
    // The flush is not pushed back, yet a value set just before it is part of it.
    EXPECT_EQ(store->pendingChanges(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, StoreFlush,
    ::testing::Values(Timeline{"TenSettersInOneSecond",
                               {{0}, {6}, {12}, {18}, {24}, {30}, {36}, {42}, {48}, {54}},
                               {120}},
                      Timeline{"SetterJustBeforeTheFlush", {{0}, {118}}, {120}},
                      Timeline{"SetterAfterTheFlushStartsAnother", {{0}, {125}}, {120, 245}}),
    [](const auto& info) { return info.param.name; });

class RecordSave : public Debounce, public ::testing::WithParamInterface<Timeline> {};

TEST_P(RecordSave, OneWriteOneSecondAfterTheFirstRequest) {
    const Timeline& timeline = GetParam();
    std::vector<int> writeFrames;
    run(
        timeline, [&](const Request& r) { VGame::getInstance()->saveUserData(r.toCloud); },
        [&](int frame) {
            if (std::filesystem::remove(path(VGame::kUserDataFile))) writeFrames.push_back(frame);
        });
    expectFramesNear(writeFrames, timeline.writes);
    expectFramesNear(cloudFrames(), timeline.cloudSends);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, RecordSave,
    ::testing::Values(
        Timeline{"LocalOnly", {{0, false}}, {60}, {}},
        Timeline{"LocalThenCloud", {{0, false}, {30, true}}, {60}, {60}},
        Timeline{"CloudThenLocal", {{0, true}, {30, false}}, {60}, {60}},
        Timeline{
            "ManyRequestsOneWrite", {{0, false}, {10, false}, {20, false}, {59, false}}, {60}, {}},
        Timeline{"CloudAfterTheWriteIsANewSave", {{0, false}, {90, true}}, {60, 150}, {150}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
