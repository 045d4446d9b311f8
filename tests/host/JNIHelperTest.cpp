/*
 * Checks the way from a host's callback into the game: JNIHelper queues each call, and its handler
 * runs when the main thread drains the queue. The last test covers a different matter, namely
 * which host JNIHelper points to while recording hosts are nested.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "host/JNIHelper.h"
#include "host/RecordingHost.h"

namespace {

class NativeEntries : public ::testing::Test {
protected:
    void TearDown() override {
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::getInstance().clear();
    }
    std::vector<std::string> log_;
};

TEST_F(NativeEntries, HandlersRunOnlyWhenTheMainThreadDrainsInArrivalOrder) {
    NativeHandlers handlers;
    const auto mainThread = std::this_thread::get_id();
    handlers.handleWatchVideoCompleted = [this, mainThread] {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        log_.push_back("video");
    };
    handlers.handleSavePlayerData = [this](const std::string& id, const std::string& json) {
        log_.push_back(id + " " + json);
    };
    JNIHelper::setNativeHandlers(std::move(handlers));

    // Joining each thread before starting the next fixes the order of arrival, so the order
    // checked below is not left to chance.
    std::thread([] { JNIHelper::handleWatchVideoCompleted(); }).join();
    std::thread([] { JNIHelper::handleSavePlayerData("fb1", "{}"); }).join();
    EXPECT_TRUE(log_.empty());

    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(log_, (std::vector<std::string>{"video", "fb1 {}"}));
}

TEST_F(NativeEntries, TextsAreCopiedBeforeTheHostFreesThem) {
    NativeHandlers handlers;
    handlers.handleDDNADeepLink = [this](const std::string& link) { log_.push_back(link); };
    JNIHelper::setNativeHandlers(std::move(handlers));

    char hostString[] = "gsp://share";
    JNIHelper::handleDDNADeepLink(hostString);
    // Overwrites the caller's buffer while the callback is still queued. A stored pointer would
    // deliver a row of x here.
    std::memset(hostString, 'x', std::strlen(hostString));
    // A null text must arrive as an empty one, because a std::string cannot be built from a null
    // pointer.
    JNIHelper::handleDDNADeepLink(nullptr);
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(log_, (std::vector<std::string>{"gsp://share", ""}));
}

TEST_F(NativeEntries, CallbackWithoutAHandlerIsDropped) {
    JNIHelper::handleRestoreUserData("{}");
    JNIHelper::handleFacebookConnectSuccess("a", "b", "c", "d", "e");
    // Both calls are still queued and counted. With no handler set, running them simply does
    // nothing.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().drain(), 2u);
}

TEST(RecordingHostInstall, PutsBackTheHostBeforeIt) {
    RecordingHost outer;
    {
        RecordingHost inner;
        // Constructing a RecordingHost installs it, and leaving this block destroys the inner one,
        // which must bring back outer and not leave a dangling pointer.
        EXPECT_EQ(JNIHelper::getHost(), &inner);
    }
    EXPECT_EQ(JNIHelper::getHost(), &outer);
}

}  // namespace
