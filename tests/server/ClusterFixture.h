// ClusterFixture: a cluster on loopback for one test — Debian's redis-server and match-server
// nodes (the server's own executable) sharing it, each on an ephemeral port, with one secret and
// timings short enough for tests. Tests take Redis away through `redis` and kill nodes; whatever
// still runs is killed when the test ends.
//
// Thread rules: the test's thread, which drains the main-thread queue while it waits.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"
#include "tests/server/ChildProcess.h"
#include "tests/server/RedisProcess.h"
#include "tests/server/ServerFixture.h"

namespace servertest {

class ClusterFixture : public ::testing::Test {
protected:
    static constexpr double PING_INTERVAL_SECONDS = 0.5;
    static constexpr double PONG_WAIT_SECONDS = 1.5;
    // What a loaded machine adds to the time a node takes to notice a loss.
    static constexpr double MARGIN_SECONDS = 2.0;

    ClusterFixture();
    ~ClusterFixture() override;

    // Starts nodes until there are count, each waiting until it serves; environment: extra
    // NAME=VALUE settings for these nodes.
    void startNodes(int count, const std::vector<std::string>& environment = {});
    void killNode(int node);

    std::string url(int node) const;
    HttpAnswer post(int node, const std::string& target, const std::string& body = "");
    // Waits until every running node's log holds text more often than it did at `before`.
    bool waitForLogInEveryNode(const std::string& text, const std::vector<std::size_t>& before);
    std::vector<std::size_t> countInLogs(const std::string& text) const;
    // The longest a node may take to notice a peer or a link gone.
    static std::chrono::duration<double> lossNoticed() {
        return std::chrono::duration<double>(PING_INTERVAL_SECONDS + PONG_WAIT_SECONDS +
                                             MARGIN_SECONDS);
    }

    struct Node {
        std::unique_ptr<ChildProcess> process;
        std::uint16_t port = 0;
    };

    enginetest::TempFolder folder;
    RedisProcess redis;
    std::vector<Node> nodes;
};

}  // namespace servertest
