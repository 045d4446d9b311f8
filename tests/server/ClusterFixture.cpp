/*
 * Starts server processes one after another against the fixture's Redis and learns each one's port
 * from its log. A node enters the list only once its log shows it started with the Redis store,
 * and its index there serves as its number in URLs, posts and log counts. Waits for start-up and
 * for log lines go through drainUntil, and the main-thread queue is emptied before and after each
 * test.
 */
#include "tests/server/ClusterFixture.h"

#include "engine/base/MainThreadQueue.h"

#include <csignal>
#include <regex>

namespace servertest {

namespace {

constexpr const char* NODE_STARTED = "\"event\":\"start\"";
constexpr int NODE_THREADS = 2;
constexpr double PAIRING_SWEEP_SECONDS = 0.05;
constexpr double CLOSE_GRACE_SECONDS = 1.0;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

ClusterFixture::ClusterFixture() {
    engine::MainThreadQueue::getInstance().clear();
}

ClusterFixture::~ClusterFixture() {
    // The nodes die before the queue is emptied, and while Redis and the folder, members destroyed
    // after this body, still exist.
    nodes.clear();
    engine::MainThreadQueue::getInstance().clear();
}

void ClusterFixture::startNodes(int count, const std::vector<std::string>& environment) {
    // Killed nodes keep their entry, so they count here: after three nodes and one kill,
    // startNodes(4) adds just node-3.
    while (static_cast<int>(nodes.size()) < count) {
        const std::string name = "node-" + std::to_string(nodes.size());
        std::filesystem::create_directory(folder / name);
        std::vector<std::string> settings{
            std::string("WORDCHAIN_SERVER_SECRET=") + SECRET,
            "WORDCHAIN_SERVER_REDIS_HOST=127.0.0.1",
            "WORDCHAIN_SERVER_REDIS_PORT=" + std::to_string(redis.port()),
            "WORDCHAIN_SERVER_DATA_FOLDER=" + folder / name,
            "WORDCHAIN_SERVER_THREADS=" + std::to_string(NODE_THREADS),
            "WORDCHAIN_SERVER_PING_INTERVAL_SECONDS=" + std::to_string(PING_INTERVAL_SECONDS),
            "WORDCHAIN_SERVER_PONG_WAIT_SECONDS=" + std::to_string(PONG_WAIT_SECONDS),
            "WORDCHAIN_SERVER_PAIRING_SWEEP_SECONDS=" + std::to_string(PAIRING_SWEEP_SECONDS),
            "WORDCHAIN_SERVER_CLOSE_GRACE_SECONDS=" + std::to_string(CLOSE_GRACE_SECONDS)};
        // The caller's entries come last, so they override a default of the same name.
        settings.insert(settings.end(), environment.begin(), environment.end());
        Node node;
        node.process = std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_SERVER_BINARY, "--port", "0", "--listen", "127.0.0.1"},
            folder / (name + ".log"), settings);
        ChildProcess& process = *node.process;
        // The wait also ends when the process exits, so a node that dies at start fails with its
        // log; hence the second look at running() below.
        const bool up = drainUntil([&] {
            return process.output().find(NODE_STARTED) != std::string::npos || !process.running();
        });
        ASSERT_TRUE(up && process.running()) << process.output();
        // A node that took the in-process store would pair nobody across nodes.
        const std::string log = process.output();
        ASSERT_NE(log.find("\"store\":\"redis\""), std::string::npos) << log;
        std::smatch port;
        // Port 0 lets the system choose, so the log is the one place to learn the port. The dot
        // matches no line break, which keeps the match within the start event's own line.
        ASSERT_TRUE(
            std::regex_search(log, port, std::regex("\"event\":\"start\".*?\"port\":(\\d+)")))
            << log;
        node.port = static_cast<std::uint16_t>(std::stoi(port[1]));
        nodes.push_back(std::move(node));
    }
}

void ClusterFixture::killNode(int node) {
    ChildProcess& process = *nodes.at(static_cast<std::size_t>(node)).process;
    process.signal(SIGKILL);
    EXPECT_EQ(process.wait(WAIT_LIMIT), 128 + SIGKILL);
}

std::string ClusterFixture::url(int node) const {
    return "ws://127.0.0.1:" + std::to_string(nodes.at(static_cast<std::size_t>(node)).port);
}

HttpAnswer ClusterFixture::post(int node, const std::string& target, const std::string& body) {
    return postTo(nodes.at(static_cast<std::size_t>(node)).port, target, body);
}

std::vector<std::size_t> ClusterFixture::countInLogs(const std::string& text) const {
    std::vector<std::size_t> counts;
    for (const Node& node : nodes) counts.push_back(occurrences(node.process->output(), text));
    return counts;
}

bool ClusterFixture::waitForLogInEveryNode(const std::string& text,
                                           const std::vector<std::size_t>& before) {
    // Counts are compared node by node: from {1, 1}, a log state of {2, 1} keeps waiting and {2,
    // 2} ends it. Take `before` ahead of the event, with an entry for each node that runs now, or
    // at() throws. Dead nodes are skipped.
    return drainUntil([&] {
        const std::vector<std::size_t> now = countInLogs(text);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].process->running() && now[i] <= before.at(i)) return false;
        return true;
    });
}

}  // namespace servertest
