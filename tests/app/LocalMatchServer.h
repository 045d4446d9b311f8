// LocalMatchServer: the real match server as a child process of the test, on a free loopback port,
// with its data folder and its log in the test's folder, and the settings file that points the
// games at it. Without a push gateway its pushes go to the data folder's delivery folder, where
// the desktop hosts take them.
//
// Thread rules: the test's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/engine/TempFolder.h"
#include "tests/server/ChildProcess.h"

namespace apptest {

// A child process (the server, an X server) says it is up within this.
constexpr auto kStartLimit = std::chrono::seconds(10);

// Waits, with short sleeps, until done() holds or limit passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit);

class LocalMatchServer {
public:
    // Picks the port; nothing runs before start().
    explicit LocalMatchServer(const enginetest::TempFolder& folder);

    // Starts the server, waits until it says it has started and then writes the games' settings
    // file. A server that does not come up fails the test: call it in ASSERT_NO_FATAL_FAILURE.
    void start();
    // Kills the server; the games go first, so that none of them sees it leave.
    void stop() { process_.reset(); }

    std::uint16_t port() const { return port_; }
    // For the games' WORDCHAIN_SETTINGS: the server's address, and the data folder where they
    // find its secret and its pushes.
    std::string settingsFile() const { return folder_ + "settings.json"; }

private:
    std::string folder_;
    std::uint16_t port_;
    std::unique_ptr<servertest::ChildProcess> process_;
};

}  // namespace apptest
