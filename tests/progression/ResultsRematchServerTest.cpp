// The rematch between two results screens over the real match server, started by the test: this
// process is the player who won, results_peer (a whole game in a process of its own) the one who
// lost. They meet in a quick match, each shows its results screen, and the handshake runs: one
// asks and the other accepts, either way round, or both ask at the same moment. Each ends in the
// rematch scene on the same open connection, with only the room and the opponent kept.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "engine/storage/FileUtils.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "tests/progression/RematchPeer.h"
#include "tests/progression/ResultsScreenFixture.h"
#include "tests/server/ChildProcess.h"

namespace {

using namespace rematchpeer;
using servertest::ChildProcess;

constexpr const char* kPeerDevice = "device-2";
constexpr const char* kPeerId = "fbpia2";
constexpr const char* kPeerName = "Pia";
constexpr const char* kPlayerName = "Ann";
const std::string kRequest = R"({"an":"request_rematch"})";
const std::string kAccepted = R"({"an":"rematch_accepted"})";

std::uint16_t freePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// The lines of a child's output that start with prefix, without it.
std::vector<std::string> linesAfter(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        start = end + 1;
    }
    return lines;
}

class ResultsRematchOverServer : public progressiontest::ResultsScreenFixture {
protected:
    void SetUp() override {
        ResultsScreenFixture::SetUp();
        engine::ValueMap& user = game_->getUserData();
        user[keys::USER_ID] = "fbann1";
        user[keys::USER_NAME] = kPlayerName;
        {
            std::ofstream config(folder() + "server.json");
            config << R"({"dataFolder":")" << folder()
                   << R"(","threads":2,"pairingSweepSeconds":0.05})";
        }
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_SERVER_BINARY, "--port", std::to_string(port_), "--config",
                                     folder() + "server.json"},
            folder() + "server.log");
        ASSERT_TRUE(waitWithoutFrames([&] {
            return server_->output().find("\"event\":\"start\"") != std::string::npos ||
                   !server_->running();
        }));
        ASSERT_TRUE(server_->running()) << server_->output();
        // The game finds the secret where the server keeps it, as on a player's machine.
        std::string secret;
        ASSERT_TRUE(engine::FileUtils::getInstance()->readFile(
            folder() + MultiplayerEngine::kLocalSecretFile, secret));
        secret_ = secret.substr(0, secret.find('\n'));
        engine::Settings::getInstance().set(settingkeys::MATCH_HOST,
                                            "127.0.0.1:" + std::to_string(port_));
    }

    void TearDown() override {
        peer_.reset();
        ResultsScreenFixture::TearDown();
        server_.reset();
    }

    std::string folder() const { return harness_.writablePath(); }

    bool peerSaid(const std::string& prefix) {
        return advanceUntil(harness_,
                            [&] {
                                return !linesAfter(peer_->output(), prefix).empty() ||
                                       !peer_->running();
                            }) &&
               !linesAfter(peer_->output(), prefix).empty();
    }

    bool heard(const char* event) const {
        for (const std::string& name : events()) {
            if (name == event) return true;
        }
        return false;
    }

    // Both players meet in a quick match and each shows its results screen.
    void meet(const char* role) {
        peer_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_RESULTS_PEER, std::to_string(port_), secret_, kPeerDevice,
                                     kPeerId, kPeerName, role, folder()},
            folder() + "peer.log");
        ASSERT_TRUE(peerSaid(kWaiting)) << peer_->output();
        ASSERT_TRUE(client()->quickMatch(false));
        ASSERT_TRUE(advanceUntil(harness_, [&] { return heard(events::EVENT_MP_OPPONENT_FOUND); }))
            << server_->output();
        engine::ValueMap map = client()->getMatchParameterMap();
        // Something of the finished match that no rematch keeps.
        map[matchkeys::RULE_TIME] = engine::Value(15);
        screen_ = showResults(map, true);
        ASSERT_NE(screen_, nullptr);
        harness_.advance(progressiontest::kSettleSeconds);
        ASSERT_TRUE(peerSaid(kResults)) << peer_->output();
    }

    // Runs until this side is in the rematch scene; the state of the results screen and the
    // client's map the moment the rematch started are kept.
    void reachRematch() {
        ASSERT_TRUE(advanceUntil(harness_, [&] {
            if (screen_ && screen_->isRematchStarted()) {
                messageAtRematch_ = screen_->getMessage();
                tagAtRematch_ = screen_->getPositiveButton()->getTag();
                mapAtRematch_ = client()->getMatchParameterMap();
                screen_ = nullptr;
            }
            return runningScreen<MultiPlayerMatchingScene>() != nullptr;
        })) << peer_->output();
        EXPECT_EQ(runningScreen<MultiPlayerMatchingScene>()->getMode(),
                  MultiPlayerMatchingScene::kReMatchMode);
        // The rematch goes on over the finished match's connection, with its room and opponent;
        // the rematch scene draws the new rule.
        EXPECT_TRUE(client()->isConnected());
        const engine::ValueMap& map = mapAtRematch_;
        EXPECT_TRUE(engine::valueForKey(map, matchkeys::GAME_REMATCH).asBool());
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_CLIENT_ID).asString(),
                  kPeerDevice);
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_ID).asString(), kPeerId);
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_NAME).asString(), kPeerName);
        EXPECT_FALSE(engine::valueForKey(map, matchkeys::GAME_ROOM_ID).asString().empty());
        // The player who waited made the room.
        EXPECT_FALSE(engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool());
        EXPECT_EQ(map.count(matchkeys::RULE_TIME), 0u);

        ASSERT_TRUE(peerSaid(kInRematch)) << peer_->output();
        const std::string peerKeys = linesAfter(peer_->output(), kInRematch).front();
        EXPECT_NE(peerKeys.find(matchkeys::GAME_REMATCH), std::string::npos) << peerKeys;
        EXPECT_NE(peerKeys.find(matchkeys::GAME_ROOM_ID), std::string::npos) << peerKeys;
    }

    // Lets the other player go and expects it to end well.
    void finish() {
        std::ofstream(folder() + kDoneFile) << "";
        EXPECT_EQ(peer_->wait(std::chrono::seconds(15)), 0) << peer_->output();
    }

    std::vector<std::string> peerSent() const { return linesAfter(peer_->output(), kSent); }

    std::uint16_t port_ = freePort();
    std::string secret_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> peer_;
    GameCompletedScene* screen_ = nullptr;
    std::string messageAtRematch_;
    int tagAtRematch_ = 0;
    engine::ValueMap mapAtRematch_;
};

TEST_F(ResultsRematchOverServer, TheOtherPlayerAcceptsARequest) {
    meet(kAcceptRole);
    tapPositive(screen_);
    EXPECT_EQ(screen_->getMessage(), GameCompletedScene::kWaitingMessage);
    EXPECT_EQ(screen_->getPositiveLabel(), GameCompletedScene::kWaitingLabel);
    ASSERT_TRUE(peerSaid(kAcceptShown)) << peer_->output();
    EXPECT_EQ(linesAfter(peer_->output(), kAcceptShown).front(),
              std::string(kPlayerName) + GameCompletedScene::kRequestedMessage);

    reachRematch();
    EXPECT_EQ(messageAtRematch_, GameCompletedScene::kAcceptedMessage);
    EXPECT_EQ(tagAtRematch_, GameCompletedScene::kUsedTag);
    EXPECT_EQ(sent(), std::vector<std::string>{kRequest});
    EXPECT_EQ(peerSent(), std::vector<std::string>{kAccepted});
    finish();
}

TEST_F(ResultsRematchOverServer, ThePlayerAcceptsTheOtherPlayersRequest) {
    meet(kAskRole);
    ASSERT_TRUE(peerSaid(kReady)) << peer_->output();
    std::ofstream(folder() + kGoFile) << "";
    ASSERT_TRUE(advanceUntil(harness_, [&] {
        return screen_->getPositiveButton()->getTag() == GameCompletedScene::kAcceptTag;
    })) << peer_->output();
    EXPECT_EQ(screen_->getMessage(),
              std::string(kPeerName) + GameCompletedScene::kRequestedMessage);
    EXPECT_EQ(screen_->getPositiveLabel(), GameCompletedScene::kAcceptLabel);
    tapPositive(screen_);

    reachRematch();
    EXPECT_EQ(sent(), std::vector<std::string>{kAccepted});
    EXPECT_EQ(peerSent(), std::vector<std::string>{kRequest});
    finish();
}

// Each taps Rematch before the other's request is read: both go to the rematch at once and
// neither sends an acceptance.
TEST_F(ResultsRematchOverServer, BothAskAtOnce) {
    meet(kAskAtOnceRole);
    ASSERT_TRUE(peerSaid(kReady)) << peer_->output();
    tapPositive(screen_);
    std::ofstream(folder() + kGoFile) << "";
    // No frame runs until the other player has asked too, so its request cannot be read first.
    ASSERT_TRUE(waitWithoutFrames([&] {
        return !linesAfter(peer_->output(), kAsked).empty() || !peer_->running();
    })) << peer_->output();

    reachRematch();
    EXPECT_EQ(messageAtRematch_, GameCompletedScene::kWaitingMessage);
    EXPECT_EQ(tagAtRematch_, GameCompletedScene::kWaitingTag);
    EXPECT_EQ(sent(), std::vector<std::string>{kRequest});
    EXPECT_EQ(peerSent(), std::vector<std::string>{kRequest});
    finish();
}

}  // namespace
