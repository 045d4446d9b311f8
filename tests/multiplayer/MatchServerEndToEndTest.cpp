// The match-server client against the real match server, started by the test as an operator would
// start it on the player's machine, with an independent client (python3-websockets) as the other
// player: they meet, relay both ways, and the other player leaves. The game has no secret
// configured, so it reads the one the server made in the shared writable folder.

#include "tests/multiplayer/ClientFixture.h"

#include <rapidjson/document.h>

#include <fstream>
#include <memory>

#include "core/MatchKeys.h"
#include "engine/storage/FileUtils.h"
#include "tests/server/ChildProcess.h"

namespace mptest {
namespace {

using namespace events;
using servertest::ChildProcess;

constexpr const char* kPython = "/usr/bin/python3";
// Handed to the opponent script as its client id and expected back as such; with "fb" in front it
// is also the player id, "fbpy-1".
constexpr const char* kOpponentId = "py-1";

// Binding to port 0 makes the system pick an unused port. The acceptor closes on return, which
// leaves the number for the server to bind.
std::uint16_t freePort() {
    boost::asio::io_context io;
    tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// The text after the line that starts with prefix in a child's output; empty when none.
std::string lineAfter(const std::string& output, const std::string& prefix) {
    // The first occurrence counts, wherever it stands in the output, so a prefix has to be
    // distinctive.
    const auto start = output.find(prefix);
    if (start == std::string::npos) return "";
    const auto from = start + prefix.size();
    // For "got {}\n" and the prefix "got ", from is 4 and the newline is at 6, so two characters
    // are taken. Without a newline the count becomes huge and substr stops at the end of the text.
    return output.substr(from, output.find('\n', from) - from);
}

class MatchServerEndToEndTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, "");
        engine::Settings::getInstance().set(settingkeys::MATCH_HOST,
                                            "127.0.0.1:" + std::to_string(port_));
        {
            // The inner block closes the stream, so the whole configuration is on disk before the
            // server is started with it.
            std::ofstream config(folder() + "server.json");
            config << R"({"dataFolder":")" << folder()
                   << R"(","threads":2,"pairingSweepSeconds":0.05})";
        }
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_SERVER_BINARY, "--port", std::to_string(port_), "--config",
                                     folder() + "server.json"},
            folder() + "server.log");
        // The wait also ends when the process exits, so a failed start shows up at once with its
        // log instead of after the full wait. The check that follows tells the two cases apart.
        ASSERT_TRUE(enginetest::drainUntil([&] {
            return server_->output().find("\"event\":\"start\"") != std::string::npos ||
                   !server_->running();
        }));
        ASSERT_TRUE(server_->running()) << server_->output();
        std::string secret;
        ASSERT_TRUE(engine::FileUtils::getInstance()->readFile(
            folder() + MultiplayerEngine::kLocalSecretFile, secret));
        // Just the first line is the secret; if there is no newline, the whole text is kept.
        secret_ = secret.substr(0, secret.find('\n'));
    }

    void TearDown() override {
        // The opponent goes first and the server last, so the client is torn down while server_
        // still exists.
        opponent_.reset();
        ClientFixture::TearDown();
        server_.reset();
    }

    std::string folder() const { return harness_.writablePath(); }

    // The request words follow the fixed arguments, for example "join" and a room id. Call it
    // after SetUp has filled secret_, and before opponentSaid, which uses opponent_ unchecked.
    void startOpponent(const std::vector<std::string>& request) {
        std::vector<std::string> argv{kPython, WG_OPPONENT_SCRIPT, std::to_string(port_), secret_,
                                      kOpponentId};
        argv.insert(argv.end(), request.begin(), request.end());
        opponent_ = std::make_unique<ChildProcess>(argv, folder() + "opponent.log");
    }

    bool opponentSaid(const std::string& prefix) {
        return enginetest::drainUntil([&] {
                   // The wait also ends when the opponent exits, so the output is searched once
                   // more afterwards: a line printed just before the exit still counts, while an
                   // exit without it gives false.
                   return opponent_->output().find(prefix) != std::string::npos ||
                          !opponent_->running();
               }) &&
               opponent_->output().find(prefix) != std::string::npos;
    }

    // The relay, the other player's reply and its leaving, once the room is complete: the same
    // whoever made the room.
    void relayBothWaysAndSeeTheOpponentLeave(std::vector<std::string> before) {
        // With one event in before, the relayed message is the second event, at index 1, and the
        // leaving is the third.
        ASSERT_TRUE(waitForEvents(before.size() + 1)) << opponent_->output();
        EXPECT_EQ(mpEvents().at(before.size()), EVENT_MP_NEW_IN_GAME_MESSAGE);
        EXPECT_EQ(client()->getLastInGameMessage(), R"({"an":"tg"})");

        // The uneven spacing does not affect the checks below, which compare parsed values.
        client()->sendInGameMessage(R"({"an":"fw","w":"apple", "pt" : 5})");
        ASSERT_TRUE(opponentSaid("left")) << opponent_->output();
        rapidjson::Document got;
        const std::string text = lineAfter(opponent_->output(), "got ");
        got.Parse(text.c_str());
        // A missing line gives an empty text, which does not parse to an object; stopping here
        // keeps the member lookups from running on it.
        ASSERT_TRUE(got.IsObject()) << text;
        EXPECT_EQ(std::string(got["res"].GetString()), "nm");
        EXPECT_EQ(std::string(got["da"]["w"].GetString()), "apple");
        EXPECT_EQ(got["da"]["pt"].GetInt(), 5);

        ASSERT_TRUE(waitForEvents(before.size() + 2));
        // The full list is compared, so an extra, missing or reordered event fails the test.
        before.insert(before.end(), {EVENT_MP_NEW_IN_GAME_MESSAGE, EVENT_MP_OPPONENT_LEFT});
        EXPECT_EQ(mpEvents(), before);
        EXPECT_FALSE(client()->isConnected());
        EXPECT_TRUE(client()->getMatchParameterMap().empty());
        EXPECT_EQ(opponent_->wait(std::chrono::seconds(10)), 0) << opponent_->output();
    }

    void expectOpponentInMap(const engine::ValueMap& map) const {
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_CLIENT_ID).asString(),
                  kOpponentId);
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_ID).asString(),
                  std::string("fb") + kOpponentId);
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_NAME).asString(), "Py Thon");
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_ICON).asInt(), 6);
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_MP_VER).asInt(), 4);
    }

    // Set when the fixture is constructed, before SetUp puts the same number in the game's setting
    // and the server's command line.
    std::uint16_t port_ = freePort();
    std::string secret_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> opponent_;
};

TEST_F(MatchServerEndToEndTest, AQuickMatchWithAWaitingPlayer) {
    startOpponent({"quick"});
    // The opponent has to be waiting before the client asks, since the arrival order decides who
    // makes the room and the creator check below relies on it.
    ASSERT_TRUE(opponentSaid("waiting")) << opponent_->output();
    ASSERT_TRUE(client()->quickMatch(true));

    ASSERT_TRUE(waitForEvents(1)) << server_->output();
    EXPECT_EQ(mpEvents().front(), EVENT_MP_OPPONENT_FOUND);
    const engine::ValueMap map = client()->getMatchParameterMap();
    expectOpponentInMap(map);
    EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_TYPE).asInt(),
              MultiplayerEngine::kQuickMatch);
    // The player who waited made the room.
    EXPECT_FALSE(engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool());
    ASSERT_TRUE(opponentSaid("room ")) << opponent_->output();
    rapidjson::Document room;
    const std::string text = lineAfter(opponent_->output(), "room ");
    room.Parse(text.c_str());
    ASSERT_TRUE(room.IsObject()) << text;
    EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_ROOM_ID).asString(),
              room["roomId"].GetString());
    // This device is p2, the joining side, which agrees with the creator flag being false.
    EXPECT_EQ(std::string(room["p2"]["clientId"].GetString()), kDeviceId);

    relayBothWaysAndSeeTheOpponentLeave({EVENT_MP_OPPONENT_FOUND});
}

TEST_F(MatchServerEndToEndTest, AChallengeJoinedByTheOtherPlayer) {
    ASSERT_TRUE(client()->inviteForMatch(std::string("fb") + kOpponentId));
    ASSERT_TRUE(waitForEvents(1)) << server_->output();
    // No opponent can be found yet: the script starts only once the room id is known, because it
    // takes the id as an argument.
    EXPECT_EQ(mpEvents(), (std::vector<std::string>{EVENT_MP_INVITE_ROOM_CREATED}));
    const std::string roomId =
        engine::valueForKey(client()->getMatchParameterMap(), matchkeys::GAME_ROOM_ID).asString();
    ASSERT_FALSE(roomId.empty());

    startOpponent({"join", roomId});
    ASSERT_TRUE(waitForEvents(2)) << opponent_->output();
    EXPECT_EQ(mpEvents().at(1), EVENT_MP_OPPONENT_FOUND);
    // The map is read again after the opponent joins, and must still hold the id of the room made
    // for the invitation.
    const engine::ValueMap map = client()->getMatchParameterMap();
    expectOpponentInMap(map);
    EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_TYPE).asInt(),
              MultiplayerEngine::kInviteRoom);
    EXPECT_TRUE(engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool());
    EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_ROOM_ID).asString(), roomId);

    relayBothWaysAndSeeTheOpponentLeave({EVENT_MP_INVITE_ROOM_CREATED, EVENT_MP_OPPONENT_FOUND});
}

}  // namespace
}  // namespace mptest
