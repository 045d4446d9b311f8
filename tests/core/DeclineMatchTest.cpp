/*
 * Checks how the game sends declined match invitations to the host named in the settings. Each
 * test stores a room id, asks the game to schedule the decline, moves frame time forward, then
 * compares the events announced with the HTTP requests that reached a server on loopback. The call
 * itself takes no room id, so the one in the user defaults at that moment decides which challenge
 * is meant. Frame time is simulated but the requests travel over a real socket, so the tests wait
 * for them before comparing.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/net/NetworkThread.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/harness/Harness.h"

namespace {

using enginetest::LoopbackServer;

// A match host on loopback that keeps the method, path and body of every request.
class MatchHost {
public:
    MatchHost()
        : server_([this](enginetest::tcp::socket& socket) {
              auto request = enginetest::readRequest(socket);
              {
                  // The lock ends before the reply is written, so a request is on record by the
                  // time its sender hears back.
                  std::lock_guard lock(mutex_);
                  requests_.push_back(std::string(request.method_string()) + " " +
                                      std::string(request.target()) + " [" + request.body() + "]");
              }
              enginetest::writeResponse(socket, enginetest::http::status::ok, "");
          }) {}

    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

    // The requests once count of them have arrived.
    std::vector<std::string> requests(int count) {
        // A failed wait does not end the test: whatever has arrived is returned as a copy, and the
        // caller's comparison shows what is missing.
        EXPECT_TRUE(server_.waitForHandled(count));
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> requests_;
    // Declared last, so it is built after the mutex and list its handler uses, and destroyed
    // before them.
    LoopbackServer server_;
};

class DeclineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::getInstance().set(settingkeys::MATCH_HOST, matchHost.host());
        game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        harness.recordEvents(events::QMT_CUSTOM_EVENT);
    }

    void TearDown() override {
        VGame::destroyInstance();
        // matchHost is a member and outlives this method, so the server is still there while the
        // network thread shuts down.
        engine::NetworkThread::shutdown();
        engine::Settings::getInstance().clear();
    }

    // What the incoming-challenge dialog does when the player declines.
    void decline(const std::string& roomId) {
        engine::UserDefault::getInstance()->setStringForKey(keys::PENDING_INVITATION_ROOM_ID,
                                                            roomId);
        game->scheduleDeclineMatch(true);
    }

    int declinedEvents() const {
        int count = 0;
        for (const auto& data : harness.eventData(events::QMT_CUSTOM_EVENT)) {
            if (data == events::EVENT_INVITATION_DECLINED) ++count;
        }
        return count;
    }

    MatchHost matchHost;
    engine::testing::Harness harness;
    VGame* game = nullptr;
};

TEST_F(DeclineMatchTest, ADeclineIsAnnouncedAndSentTwentySecondsLater) {
    decline("room 7/a");
    harness.advance(VGame::kDeclineDelay - 0.5f);
    EXPECT_EQ(declinedEvents(), 0);
    harness.advance(0.5f);
    EXPECT_EQ(declinedEvents(), 1);
    // The room id stays one path segment whatever it holds.
    EXPECT_EQ(matchHost.requests(1), (std::vector<std::string>{"POST /decline/room%207%2Fa []"}));
}

TEST_F(DeclineMatchTest, DecliningTheSameRoomAgainKeepsTheFirstTime) {
    // Declined at 0 s and again at 10 s. One event at 20 s shows that the second call did not
    // restart the wait; still one at 30 s shows that it did not queue another decline.
    decline("r1");
    harness.advance(10);
    decline("r1");
    harness.advance(10);
    EXPECT_EQ(declinedEvents(), 1);
    harness.advance(10);
    EXPECT_EQ(declinedEvents(), 1);
    EXPECT_EQ(matchHost.requests(1), (std::vector<std::string>{"POST /decline/r1 []"}));
}

// Each room has its own wait: "first" falls due at 20 s and "second" at 30 s, so the later decline
// neither replaces nor delays the earlier one.
TEST_F(DeclineMatchTest, TwoChallengesDeclinedCloseTogetherAreBothSent) {
    decline("first");
    harness.advance(10);
    decline("second");
    harness.advance(10);
    EXPECT_EQ(declinedEvents(), 1);
    EXPECT_EQ(matchHost.requests(1), (std::vector<std::string>{"POST /decline/first []"}));
    harness.advance(10);
    EXPECT_EQ(declinedEvents(), 2);
    EXPECT_EQ(matchHost.requests(2),
              (std::vector<std::string>{"POST /decline/first []", "POST /decline/second []"}));
}

TEST_F(DeclineMatchTest, AcceptingCancelsOnlyTheChallengeAccepted) {
    decline("kept");
    harness.advance(5);
    decline("accepted");
    harness.advance(5);
    game->scheduleDeclineMatch(false);  // the lobby's accept of the challenger stored last
    // This runs to 30 s. "kept" was due at 20 s and goes out; "accepted" would have been due at 25
    // s.
    harness.advance(VGame::kDeclineDelay);
    EXPECT_EQ(declinedEvents(), 1);
    // An empty room id is still sent, to the bare path.
    decline("");
    harness.advance(VGame::kDeclineDelay);
    EXPECT_EQ(matchHost.requests(2),
              (std::vector<std::string>{"POST /decline/kept []", "POST /decline/ []"}));
}

}  // namespace
