// SteppedPlatform: a platform without a display, input or real time, for the runners without a
// window, offscreen rendering, benchmarks and tests. Its clock jumps to each frame's time at once,
// so the loop runs its frames as fast as they are computed, and the frame times stay exact
// multiples of the animation interval.
//
// Thread rules: main thread only.
#pragma once

#include "engine/platform/Platform.h"

namespace engine {

class SteppedPlatform : public Platform {
public:
    bool pollInput() override { return true; }
    double now() override { return now_; }
    void waitUntil(double time) override {
        if (time > now_) now_ = time;
    }

private:
    double now_ = 0;
};

}  // namespace engine
