// RealTimePlatform: a platform without a display or input that keeps to the wall clock, for the
// runners without a window that talk to the world outside (an online match): the frames are paced
// as a window's would be, so the game's timers run at the speed of the replies from the network.
//
// Thread rules: main thread only.
#pragma once

#include <chrono>
#include <thread>

#include "engine/platform/Platform.h"

namespace engine {

class RealTimePlatform : public Platform {
public:
    bool pollInput() override { return true; }
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void waitUntil(double time) override {
        std::this_thread::sleep_until(
            start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(time)));
    }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace engine
