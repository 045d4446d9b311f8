// What the rematch tests over the real match server share with the other player's program
// (programs/ResultsPeer.cpp), a second results screen in a process of its own: the roles it can
// play, the lines it prints for the test to follow, the files through which the test tells it
// when to act, and waiting in real time while the frames go on.
//
// Thread rules: the calling program's main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/harness/Harness.h"

namespace rematchpeer {

// The other player's roles: tap Accept once the test's request shows it; ask for the rematch
// itself when the test's go file appears (the test's results screen is up by then); or ask at the
// same moment as the test, without reading anything from the moment it is ready until the go.
inline constexpr const char* kAcceptRole = "accept";
inline constexpr const char* kAskRole = "ask";
inline constexpr const char* kAskAtOnceRole = "ask-at-once";

// Printed, each at the start of a line: waiting in its quick match, the results screen up,
// ready to ask, the request sent, the Accept button shown (with the message line), in
// the rematch scene (with the rematch map's keys), each message it sent, and failures.
inline constexpr const char* kWaiting = "waiting";
inline constexpr const char* kResults = "results";
inline constexpr const char* kReady = "ready";
inline constexpr const char* kAsked = "asked";
inline constexpr const char* kAcceptShown = "accept shown: ";
inline constexpr const char* kInRematch = "rematch keys: ";
inline constexpr const char* kSent = "sent: ";
inline constexpr const char* kFailed = "failed: ";

// Files in the folder both share: the test's signal to ask, and to end.
inline constexpr const char* kGoFile = "go";
inline constexpr const char* kDoneFile = "done";

inline constexpr std::chrono::seconds kWaitLimit{30};
inline constexpr std::chrono::milliseconds kPause{2};

// Runs frames (each drains what the network delivered) with short real pauses until done() holds
// or the limit passes; returns done().
inline bool advanceUntil(engine::testing::Harness& harness, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        harness.frame();
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

// Waits in real time without running a frame, so nothing the network delivers is handled yet.
inline bool waitWithoutFrames(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

inline bool fileExists(const std::string& folder, const char* name) {
    return std::filesystem::exists(std::filesystem::path(folder) / name);
}

}  // namespace rematchpeer
