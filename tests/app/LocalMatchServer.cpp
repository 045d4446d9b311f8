/*
 * Runs the match server as a child process on a loopback port and writes the settings that lead a
 * game to it. The port is chosen at construction; start() then writes the server's configuration,
 * launches it, polls its output until it reports its start, and writes the settings last.
 */
#include "tests/app/LocalMatchServer.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace apptest {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);

std::uint16_t freePort() {
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port; the acceptor closes on return, so the server can
    // bind it.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of zero.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

LocalMatchServer::LocalMatchServer(const enginetest::TempFolder& folder)
    : folder_(folder.path()), port_(freePort()) {}

void LocalMatchServer::start() {
    const std::string data = folder_ + "server";
    std::filesystem::create_directories(data);
    std::ofstream(folder_ + "server.json")
        << R"({"dataFolder":")" << data << R"(","threads":2,"pairingSweepSeconds":0.1})";
    process_ = std::make_unique<servertest::ChildProcess>(
        std::vector<std::string>{WG_SERVER_BINARY, "--port", std::to_string(port_), "--config",
                                 folder_ + "server.json"},
        folder_ + "server.log");
    ASSERT_TRUE(waitUntil(
        [&] {
            // A server that exits early also ends the wait, so the next assertion reports its
            // output without sitting out the limit.
            return process_->output().find("\"event\":\"start\"") != std::string::npos ||
                   !process_->running();
        },
        kStartLimit));
    ASSERT_TRUE(process_->running()) << process_->output();
    std::ofstream(settingsFile()) << R"({"match":{"host":"127.0.0.1:)" << port_
                                  << R"(","serverFolder":")" << data << R"("}})";
}

}  // namespace apptest
