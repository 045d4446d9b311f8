// Players and servers that vanish: a client killed or frozen mid-match, a server stopped or
// killed under its clients and started again. Nobody is left waiting.

#include "tests/server/ChildProcess.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerFixture.h"

#include <csignal>
#include <fstream>
#include <thread>

namespace servertest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* PYTHON = "/usr/bin/python3";

struct VanishCase {
    std::string name;
    friend void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }
    // SIGKILL ends the process, so its kernel closes the socket and the server sees the connection
    // go. SIGSTOP leaves the socket open but silent, so only an unanswered ping can reveal it.
    int signal;
};

class VanishingClientTest : public ServerFixture,
                            public ::testing::WithParamInterface<VanishCase> {};

// Pairs a scripted client with a GameClient, makes the scripted one vanish by signal, and times
// how long the server takes to tell the partner.
TEST_P(VanishingClientTest, ThePartnerHearsOpponentLeftWithinThePongWait) {
    start();
    ChildProcess other({PYTHON, WG_SERVER_TEST_SCRIPT, "hold", std::to_string(server->port()),
                        SECRET, "client-python"},
                       folder / "hold.log");
    // The scripted client must already be waiting when bo asks for a match, because bo's first
    // reply is expected to be room_connected, which needs a partner at hand.
    ASSERT_TRUE(drainUntil([&] { return metric("wordchain_waiting_players") == 1; }))
        << other.output();

    GameClient bo("client-bo");
    ASSERT_TRUE(bo.join(url(), SECRET));
    bo.send(bo.quickMatchMessage(0));
    ASSERT_EQ(bo.nextReply(), "res:room_connected");
    bo.send(GameClient::relayMessage("client-python", R"({"an":"gi", "rule":1})"));
    // Seeing the relayed text in the other process's output proves that the room carries messages
    // before the signal is sent, so what follows tests a running match and not a half-made one.
    ASSERT_TRUE(drainUntil([&] { return other.output().find("\"gi\"") != std::string::npos; }));

    // The clock is read before the signal goes out, so the measured time includes its delivery and
    // can't come out too short.
    const auto vanished = Clock::now();
    other.signal(GetParam().signal);
    EXPECT_EQ(bo.nextReply(), "res:opponent_left");
    const auto heard = Clock::now() - vanished;
    // A client frozen just after answering a ping goes unnoticed for up to a whole interval, then
    // for the pong wait; one second is slack. With an interval of 0.3 and a wait of 1, the limit
    // would be 2.3 seconds.
    EXPECT_LT(heard, std::chrono::duration<double>(settings.pingIntervalSeconds +
                                                   settings.pongWaitSeconds + 1.0));
    // Losing the partner ends the match, but bo's own connection must stay open.
    EXPECT_FALSE(bo.ended());
    // SIGKILL also ends a stopped process, so the frozen client isn't left behind.
    other.signal(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Clients, VanishingClientTest,
                         ::testing::Values(VanishCase{"KilledWithSigkill", SIGKILL},
                                           VanishCase{"FrozenAndAnsweringNoPing", SIGSTOP}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ServerFixture, StoppingClosesEveryConnectionWithGoingAway) {
    start();
    // 1001 is the WebSocket close code for going away. The script's exit status, checked below,
    // carries its verdict.
    ChildProcess client({PYTHON, WG_SERVER_TEST_SCRIPT, "await_close",
                         std::to_string(server->port()), SECRET, "1001"},
                        folder / "client.log");
    // The server is stopped only once the script has reported that it is ready; otherwise the stop
    // could come before there is a connection to close.
    ASSERT_TRUE(drainUntil([&] { return client.output().find("ready") != std::string::npos; }))
        << client.output();
    GameClient bo("client-bo");
    ASSERT_TRUE(bo.join(url(), SECRET));

    const auto stopping = Clock::now();
    server->stop();
    EXPECT_LT(Clock::now() - stopping, 3s);
    EXPECT_EQ(client.wait(10s), 0) << client.output();
    // The same shutdown seen through the engine's WebSocket: bo must get onClose, since an end by
    // onError alone would satisfy waitForEnd() but not closedCleanly().
    EXPECT_TRUE(bo.waitForEnd());
    EXPECT_TRUE(bo.closedCleanly());
}

struct RestartCase {
    std::string name;
    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
    int signal;
    bool cleanClose;  // whether the clients see a closing handshake
};

// The server's own executable, started the way an operator does: the port on the command line,
// the rest in a settings file, the secret in the environment.
class ServerRestartTest : public ::testing::TestWithParam<RestartCase> {
protected:
    // Writes the settings, starts the executable and waits for its start event. A failed start is
    // recorded as a test failure, yet the child is still returned, because a fatal assertion can't
    // be used in a function that returns a value.
    std::unique_ptr<ChildProcess> launch(const std::string& logName) {
        {
            // The inner block closes the stream, which flushes the settings to disk before the
            // child is started and reads them.
            std::ofstream config(folder / "server.json");
            config << R"({"dataFolder":")" << folder.path()
                   << R"(","threads":2,"pingIntervalSeconds":0.3,"pongWaitSeconds":1,)"
                   << R"("statsIntervalSeconds":0.2})";
        }
        auto child = std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_SERVER_BINARY, "--port", std::to_string(port), "--config",
                                     folder / "server.json"},
            folder / logName,
            std::vector<std::string>{std::string("WORDCHAIN_SERVER_SECRET=") + SECRET});
        // The wait also ends when the process exits, so a server that fails at startup doesn't use
        // up the whole timeout. That is why running() is asked again afterwards.
        const bool up = drainUntil([&] {
            return child->output().find("\"event\":\"start\"") != std::string::npos ||
                   !child->running();
        });
        EXPECT_TRUE(up && child->running()) << child->output();
        return child;
    }

    void playAMatch(GameClient& ann, GameClient& bo) {
        const std::string url = "ws://127.0.0.1:" + std::to_string(port);
        ASSERT_TRUE(ann.join(url, SECRET));
        ASSERT_TRUE(bo.join(url, SECRET));
        ann.send(ann.inviteMatchMessage(0));
        ASSERT_EQ(ann.nextReply(), "res:invite_room_created");
        // last() still holds ann's invite_room_created reply here; her next call to nextReply()
        // replaces it, so the room id has to be read first.
        bo.send(bo.joinMatchMessage(ann.last()["roomId"].GetString()));
        ASSERT_EQ(bo.nextReply(), "res:room_connected");
        ASSERT_EQ(ann.nextReply(), "res:room_connected");
        ann.send(GameClient::relayMessage("client-bo", R"({"an":"tg"})"));
        // The whole text is compared: the server passes on the inner object unchanged, wrapped
        // under "da" with "res" set to "nm".
        ASSERT_EQ(bo.next(), R"({"res":"nm","da":{"an":"tg"}})");
    }

    enginetest::TempFolder folder;
    // Picked once per test and used by both launches, so the second server has to bind the port
    // that the first one has just left.
    std::uint16_t port = freePorts(1).front();
};

TEST_P(ServerRestartTest, ClientsSeeTheEndAtOnceAndPlayAgainOnTheNewServer) {
    auto server = launch("first.log");
    GameClient ann("client-ann"), bo("client-bo");
    playAMatch(ann, bo);
    const std::string firstTokens = ann.token() + bo.token();

    const auto stopped = Clock::now();
    server->signal(GetParam().signal);
    ASSERT_TRUE(ann.waitForEnd());
    ASSERT_TRUE(bo.waitForEnd());
    EXPECT_LT(Clock::now() - stopped, 5s);
    EXPECT_EQ(ann.closedCleanly(), GetParam().cleanClose);
    const int status = server->wait(5s);
    // A death by signal is expected as 128 plus the signal number, which is 137 for SIGKILL;
    // SIGTERM must lead to an ordinary exit with 0.
    EXPECT_EQ(status, GetParam().signal == SIGTERM ? 0 : 128 + SIGKILL) << server->output();

    auto again = launch("second.log");
    // New clients are needed because a GameClient never clears its ended state or its received
    // texts.
    GameClient ann2("client-ann"), bo2("client-bo");
    playAMatch(ann2, bo2);
    EXPECT_TRUE(drainUntil(
        [&] { return again->output().find("\"event\":\"counts\"") != std::string::npos; }));
    again->signal(SIGTERM);
    EXPECT_EQ(again->wait(5s), 0);

    // The operator's log: start, the counts, stop, and never the secret or a token.
    const std::string log = server->output() + again->output();
    EXPECT_NE(log.find("\"event\":\"start\""), std::string::npos) << log;
    // Only the second log is searched for the stop event: that server gets SIGTERM in both cases,
    // while a first server killed by SIGKILL has no chance to write one.
    EXPECT_NE(again->output().find("\"event\":\"stop\""), std::string::npos) << log;
    EXPECT_EQ(log.find(SECRET), std::string::npos);
    EXPECT_EQ(log.find(ann.token()), std::string::npos);
    EXPECT_EQ(log.find(ann2.token()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerRestartTest,
                         ::testing::Values(RestartCase{"Sigterm", SIGTERM, true},
                                           RestartCase{"Sigkill", SIGKILL, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
