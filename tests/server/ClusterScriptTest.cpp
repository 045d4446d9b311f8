// The local cluster script as a person runs it, on free loopback ports: Redis, two nodes and the
// balancer come up, two players meet through the balancer from different nodes, and a stop
// leaves nothing running, as does a start that fails half-way.

#include "tests/server/ChildProcess.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerFixture.h"

#include <boost/asio/ip/tcp.hpp>

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace servertest {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::tcp;

constexpr std::chrono::seconds STOP_LIMIT{20};

// The values index `ports`, and PIECES, being last, is how many ports to reserve.
enum Piece { BALANCER, REDIS, NODE_1, NODE_2, PIECES };

// The process ids the script reports for what it started.
std::vector<pid_t> startedPids(const std::string& output) {
    // A log holding "(pid 412)" yields 412; ids come back in the order the script printed them.
    static const std::regex PID(R"(\(pid ([0-9]+)\))");
    std::vector<pid_t> pids;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), PID);
         it != std::sregex_iterator(); ++it)
        pids.push_back(static_cast<pid_t>(std::stol((*it)[1])));
    return pids;
}

bool isGone(pid_t pid) {
    // Signal 0 delivers nothing and just checks that the process exists. An error other than
    // ESRCH, such as missing permission, still means it is there.
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

bool accepts(std::uint16_t port) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    // The error_code overload turns a refused connection into a plain false instead of an
    // exception.
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

class ClusterScriptTest : public ::testing::Test {
protected:
    ~ClusterScriptTest() override {
        // A failed test must still leave nothing running: the script stops what it started,
        // and whatever it could not stop goes by its id.
        if (script && script->running()) {
            // SIGTERM comes first because the script can then stop its own pieces. The log is read
            // for ids after the wait, so it includes those printed meanwhile. A script that
            // outlasts the limit is killed when its ChildProcess member is destroyed.
            script->signal(SIGTERM);
            script->wait(STOP_LIMIT);
        }
        if (script)
            for (pid_t pid : startedPids(script->output()))
                if (!isGone(pid)) ::kill(pid, SIGKILL);
    }

    // Run files, log and data folder all lie in the test's temporary folder, so neither a kept
    // secret nor state passes from one test to another.
    void launch() {
        script = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                "/bin/bash", WG_CLUSTER_SCRIPT, "--server", WG_SERVER_BINARY, "--port",
                std::to_string(ports[BALANCER]), "--redis-port", std::to_string(ports[REDIS]),
                "--node-ports", std::to_string(ports[NODE_1]) + "," + std::to_string(ports[NODE_2]),
                "--run-dir", folder / "run"},
            folder / "cluster.log", std::vector<std::string>{"XDG_DATA_HOME=" + folder / "data"});
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(ports[BALANCER]); }

    // Asks the node on its own port, since an answer through the balancer would not tell which
    // node gave it.
    long long connectionsOn(Piece node) {
        return metricIn(httpRequest(ports[node], "GET", "/metrics").body, "wordchain_connections");
    }

    // The secret lies under the XDG_DATA_HOME given in launch(). Read it once the cluster is up: a
    // missing file gives an empty string.
    std::string keptSecret() {
        std::ifstream in(folder / "data/wordchain/server_secret");
        std::string secret;
        in >> secret;
        return secret;
    }

    void expectNothingLeft(const std::string& output) {
        const std::vector<pid_t> pids = startedPids(output);
        // Without this check, a log with no ids would let the loop below pass having examined
        // nothing.
        EXPECT_FALSE(pids.empty()) << output;
        for (pid_t pid : pids) EXPECT_TRUE(isGone(pid)) << "pid " << pid << "\n" << output;
        for (std::uint16_t port : ports) EXPECT_FALSE(accepts(port)) << "port " << port;
    }

    enginetest::TempFolder folder;
    // Reserved before launch(), so a test can occupy one of them first.
    std::vector<std::uint16_t> ports = freePorts(PIECES);
    std::unique_ptr<ChildProcess> script;
};

struct StopCase {
    std::string name;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
    int signal;
};

class ClusterStopTest : public ClusterScriptTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ClusterStopTest, PlayersOnDifferentNodesMeetAndTheStopLeavesNothingRunning) {
    launch();
    // A script that exits early also ends this wait, so the next assertion tells a healthy cluster
    // from a dead script.
    ASSERT_TRUE(drainUntil([&] {
        return httpRequest(ports[BALANCER], "GET", "/health").status == 200 || !script->running();
    })) << script->output();
    ASSERT_TRUE(script->running()) << script->output();

    GameUser boUser;
    boUser.userId = "ak2002";
    boUser.name = "Bo";
    boUser.messagingToken = "token-bo";
    GameClient ann("client-ann"), bo("client-bo", boUser);
    ASSERT_TRUE(ann.join(url(), keptSecret())) << script->output();
    ASSERT_TRUE(bo.join(url(), keptSecret()));
    // One connection on each node shows that the balancer spread the players; with both on one
    // node, the match below would not cross nodes.
    EXPECT_TRUE(drainUntil([&] {
        return connectionsOn(NODE_1) == 1 && connectionsOn(NODE_2) == 1;
    })) << "node 1: "
        << connectionsOn(NODE_1) << ", node 2: " << connectionsOn(NODE_2);

    // Ann's room must be confirmed before Bo asks, so that it is Bo who joins a waiting player.
    ann.send(ann.quickMatchMessage(ann.user().xp));
    ASSERT_EQ(ann.nextReply(), "res:room_created");
    bo.send(bo.quickMatchMessage(bo.user().xp));
    ASSERT_EQ(ann.nextReply(), "res:room_connected");
    ASSERT_EQ(bo.nextReply(), "res:room_connected");
    ann.send(GameClient::relayMessage("client-bo", R"({"an":"gi","rule":3})"));
    EXPECT_EQ(bo.next(), R"({"res":"nm","da":{"an":"gi","rule":3}})");
    bo.send(GameClient::relayMessage("client-ann", R"({"an":"w","w":"tiger"})"));
    EXPECT_EQ(ann.next(), R"({"res":"nm","da":{"an":"w","w":"tiger"}})");

    script->signal(GetParam().signal);
    // Exit status 0 means the script handled the signal and finished by itself. Had the signal
    // killed it, wait() would give 143 for SIGTERM or 130 for SIGINT.
    EXPECT_EQ(script->wait(STOP_LIMIT), 0) << script->output();
    EXPECT_TRUE(ann.waitForEnd());
    EXPECT_TRUE(bo.waitForEnd());
    expectNothingLeft(script->output());
}

INSTANTIATE_TEST_SUITE_P(Signals, ClusterStopTest,
                         ::testing::Values(StopCase{"Sigterm", SIGTERM}, StopCase{"CtrlC", SIGINT}),
                         [](const auto& info) { return info.param.name; });

struct BusyPortCase {
    std::string name;
    friend void PrintTo(const BusyPortCase& c, std::ostream* os) { *os << c.name; }
    Piece taken;
    // Text the script's output must contain, which ties the failure to the piece whose port was
    // taken.
    std::string failure;
};

class ClusterBusyPortTest : public ClusterScriptTest,
                            public ::testing::WithParamInterface<BusyPortCase> {};

TEST_P(ClusterBusyPortTest, AStartThatFailsNamesThePieceAndStopsWhatItStarted) {
    boost::asio::io_context io;
    // Listening on the port before the launch keeps the chosen piece from binding it.
    auto taken = std::make_unique<tcp::acceptor>(
        io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), ports[GetParam().taken]));
    launch();
    // The limit is doubled to 40 seconds because the script has both to give up on the start and
    // to stop the pieces already running.
    EXPECT_EQ(script->wait(STOP_LIMIT + STOP_LIMIT), 1) << script->output();
    EXPECT_NE(script->output().find(GetParam().failure), std::string::npos) << script->output();
    // The test's own listener must go first: the system completes connections to it even though
    // nothing calls accept, so expectNothingLeft would find the port still answering.
    taken.reset();
    expectNothingLeft(script->output());
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ClusterBusyPortTest,
    ::testing::Values(BusyPortCase{"Redis", REDIS, "cluster: redis-server did not start"},
                      BusyPortCase{"SecondNode", NODE_2, "cluster: node 2 did not start"},
                      BusyPortCase{"Balancer", BALANCER, "cluster: balancer did not start"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
