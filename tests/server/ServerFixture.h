// ServerFixture: a match server inside the test process on an ephemeral loopback port, with a
// known secret, a scratch writable folder and timings short enough for tests; tests change the
// settings before start(). Also plain HTTP requests to it and a drain of the engine's main-thread
// queue, where the game's WebSocket client reports.
//
// Thread rules: the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/MatchServer.h"
#include "server/ServerSettings.h"
#include "tests/engine/TempFolder.h"

namespace servertest {

// The longest any test waits for something to happen.
inline constexpr std::chrono::seconds WAIT_LIMIT{20};
inline constexpr const char* SECRET = "00112233445566778899aabbccddeeff";

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
};

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();
    ~ServerFixture() override;

    void start();
    std::string url() const;
    HttpAnswer post(const std::string& target, const std::string& body = "");
    HttpAnswer get(const std::string& target);
    // The value of one sample of /metrics, -1 when it is missing.
    long long metric(const std::string& sample);

    ServerSettings settings;
    std::unique_ptr<MatchServer> server;
    enginetest::TempFolder folder;
};

// A plain HTTP POST to a server on a loopback port.
HttpAnswer postTo(std::uint16_t port, const std::string& target, const std::string& body = "");
// Plain HTTP requests to a server on a loopback port; status 0 when nothing answers.
HttpAnswer httpRequest(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body = "");
// The value of one sample in a /metrics text, -1 when it is missing.
long long metricIn(const std::string& metrics, const std::string& sample);
// Loopback ports that were free a moment ago, all different, for programs the test starts.
std::vector<std::uint16_t> freePorts(std::size_t count);

// Drains the main-thread queue until done() holds or WAIT_LIMIT passes; returns done().
bool drainUntil(const std::function<bool()>& done);
// Drains for the given time, for checks that something does not happen.
void drainFor(std::chrono::milliseconds span);

}  // namespace servertest
