// The desktop host as the phone's push channel: the files a match server on this machine delivers
// into its pushes folder, taken by the host whose messaging token they are addressed to.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopPushChannel.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/engine/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "desktop-0123456789abcdef";
// Compared character for character with what the channel hands out, so the invitation's data must
// keep this order of members and have no added spaces.
constexpr const char* kInvitationData =
    R"({"roomId":"r1","opponentId":"g42","opponentName":"Ann","xp":120,"icon":3,)"
    R"("action":"multiplayer_invite"})";
constexpr const char* kNotification =
    R"({"title":"Multiplayer Challenge","body":"Ann challenged you for a match","icon":"invite",)"
    R"("sound":"invite.mp3","color":"#e84855"})";

// A payload as the server delivers it.
std::string push(const std::string& to, const std::string& data = kInvitationData) {
    // The data is inserted as raw JSON, so a test can pass something that is no object. An empty
    // text leaves the member out altogether, which is how the started-playing notice looks.
    std::string text = R"({"to":")" + to + R"(","priority":"high")";
    if (!data.empty()) text += R"(,"data":)" + data;
    return text + R"(,"notification":)" + kNotification + "}";
}

// Tests the channel without a host: a test writes files, calls poll() itself and then looks at
// which files are left.
class PushChannel : public ::testing::Test {
protected:
    std::string pushes() const { return folder_ / "pushes/"; }

    // Writes a delivered push, named as the server names them so that the order is kept.
    std::string deliver(const std::string& payload) {
        fs::create_directories(pushes());
        // Counting from 1,000,001 keeps all names equally long, so sorting them as text gives the
        // order of delivery. Plain numbers would put 10 before 9.
        const std::string path =
            pushes() + std::to_string(1'000'000 + ++delivered_) + "-abcd1234.json";
        std::ofstream(path) << payload;
        return path;
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        // directory_iterator throws on a folder that does not exist, so a missing folder counts as
        // an empty one.
        if (!fs::exists(pushes())) return names;
        for (const auto& entry : fs::directory_iterator(pushes())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    enginetest::TempFolder folder_;
    int delivered_ = 0;
};

TEST_F(PushChannel, AnInvitationForThisTokenBecomesThePendingInvitationOnce) {
    DesktopPushChannel channel(pushes(), kToken);
    deliver(push(kToken));
    const DesktopPushChannel::Delivery delivery = channel.poll();
    EXPECT_EQ(delivery.invitations, 1);
    EXPECT_TRUE(delivery.unreadable.empty());
    EXPECT_TRUE(files().empty()) << "a delivered push is gone from the service";
    EXPECT_EQ(channel.takePendingInvitation(), kInvitationData);
    // Taking the invitation also clears it, so the game cannot open the same challenge twice.
    EXPECT_EQ(channel.takePendingInvitation(), "");
    EXPECT_EQ(channel.poll().invitations, 0);
}

TEST_F(PushChannel, WhatIsNotAnInvitationForThisTokenIsNoInvitation) {
    struct Case {
        const char* name;
        std::string payload;
        // The file stays for another host, or as something that is no push at all.
        bool stays;
        bool unreadable;
    };
    // Of these rows, the ones addressed to this token lose their file even though they carry no
    // invitation. A push for another token stays for its own host, and a file that cannot be read
    // as a push stays and is reported.
    const std::vector<Case> cases = {
        {"another token's invitation", push("desktop-other"), true, false},
        {"the started-playing notice", push(kToken, ""), false, false},
        {"data without the invite action",
         push(kToken, R"({"roomId":"r1","action":"something_else"})"), false, false},
        {"data that is no object", push(kToken, R"("multiplayer_invite")"), false, false},
        {"not JSON", R"({"to":"desktop-0123456789abcdef",)", true, true},
        {"no text under to", R"({"to":7,"data":{"action":"multiplayer_invite"}})", true, true},
        {"a JSON array", R"(["to"])", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own folder and channel, so neither files nor what a channel remembers
        // can carry over from the row before.
        enginetest::TempFolder other;
        DesktopPushChannel channel(other / "pushes/", kToken);
        fs::create_directories(other / "pushes/");
        const std::string path = other / "pushes/1-x.json";
        std::ofstream(path) << c.payload;
        const DesktopPushChannel::Delivery first = channel.poll();
        EXPECT_EQ(first.invitations, 0);
        // The report names the file by its full path, and only for the rows that are no push at
        // all.
        EXPECT_EQ(first.unreadable,
                  c.unreadable ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(path), c.stays);
        EXPECT_EQ(channel.takePendingInvitation(), "");
        // Reported once, not at every look.
        EXPECT_TRUE(channel.poll().unreadable.empty());
    }
}

TEST_F(PushChannel, TheLatestOfSeveralInvitationsIsPendingAndTheServersTemporariesWait) {
    DesktopPushChannel channel(pushes(), kToken);
    deliver(push(kToken));
    deliver(push(kToken, R"({"roomId":"r2","opponentId":"g7","opponentName":"Bo","xp":0,)"
                         R"("icon":0,"action":"multiplayer_invite"})"));
    // A push the server is still writing.
    std::ofstream(pushes() + "9-half.json.tmp") << push(kToken).substr(0, 20);
    // Both invitations count, although the second has replaced the first as the pending one.
    EXPECT_EQ(channel.poll().invitations, 2);
    EXPECT_EQ(channel.takePendingInvitation(),
              R"({"roomId":"r2","opponentId":"g7","opponentName":"Bo","xp":0,"icon":0,)"
              R"("action":"multiplayer_invite"})");
    // The unfinished file is neither read nor removed. Its 20 characters would not parse, so
    // reading it would have reported it as unreadable.
    EXPECT_EQ(files(), std::vector<std::string>{"9-half.json.tmp"});
}

TEST_F(PushChannel, AnInvitationLongPastItsRoomIsRemovedUnseen) {
    DesktopPushChannel channel(pushes(), kToken);
    const std::string path = deliver(push(kToken));
    // The age is taken from the file's time of last writing. Setting it five seconds past the
    // limit keeps the test clear of the boundary.
    fs::last_write_time(path, fs::file_time_type::clock::now() - DesktopPushChannel::kMaxAge -
                                  std::chrono::seconds(5));
    EXPECT_EQ(channel.poll().invitations, 0);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(channel.takePendingInvitation(), "");
}

// Puts a whole host on top of the same folder, which looks for pushes by itself and announces them
// through a handler.
class DesktopPushes : public PushChannel {
protected:
    void SetUp() override {
        NativeHandlers handlers;
        handlers.handleShowInvitationDialog = [this] { ++challenges_; };
        JNIHelper::setNativeHandlers(std::move(handlers));
    }
    void TearDown() override {
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::getInstance().clear();
    }

    // Changed only by the handler, which runs while the test drains the queue, so a plain int is
    // enough.
    int challenges_ = 0;
};

TEST_F(DesktopPushes, AListeningHostHasATokenAndAnnouncesEachInvitationSentToIt) {
    DesktopHost host(folder_.path());
    EXPECT_EQ(host.getMessagingToken(), "") << "no token before it listens";
    // Looking every 10 ms keeps the waits below short.
    host.listenForPushes(pushes(), std::chrono::milliseconds(10));
    const std::string token = host.getMessagingToken();
    EXPECT_EQ(token, host.pushToken());
    ASSERT_FALSE(token.empty());

    deliver(push(token));
    ASSERT_TRUE(enginetest::drainUntil([&] { return challenges_ == 1; }));
    EXPECT_EQ(host.getPendingMPInvitation(), kInvitationData);
    EXPECT_EQ(host.getPendingMPInvitation(), "");

    deliver("not a push");
    deliver(push("desktop-someone-else"));
    // An unreadable push makes no callback, so the test has to watch the host's log file for the
    // note.
    ASSERT_TRUE(enginetest::drainUntil([&] {
        std::ifstream log(folder_ / DesktopHost::kLogFile);
        return std::string(std::istreambuf_iterator<char>(log), {}).find("pushUnreadable") !=
               std::string::npos;
    }));
    // At one look every 10 ms this leaves time for several more, in which a second note or a wrong
    // announcement would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(challenges_, 1);
    std::ifstream log(folder_ / DesktopHost::kLogFile);
    const std::string text(std::istreambuf_iterator<char>(log), {});
    // The first and the last occurrence are at the same place, so there is exactly one. The wait
    // above has already shown that there is at least one.
    EXPECT_EQ(text.find("pushUnreadable"), text.rfind("pushUnreadable")) << "logged once";
}

TEST_F(DesktopPushes, EachPlayerFolderIsADeviceOfItsOwnWithItsOwnToken) {
    enginetest::TempFolder other;
    DesktopHost first(folder_.path());
    // A second host on the same folder stands for a later run of the same player. Identity and
    // token must follow the folder and not the machine, so that two players can share one
    // computer.
    DesktopHost again(folder_.path());
    DesktopHost second(other.path());
    EXPECT_EQ(first.getUUID(), again.getUUID());
    EXPECT_NE(first.getUUID(), second.getUUID());
    EXPECT_EQ(first.pushToken(), again.pushToken());
    EXPECT_NE(first.pushToken(), second.pushToken());
}

}  // namespace
