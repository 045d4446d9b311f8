// engine::run: the one frame loop of every executable and of the test harness. Each frame waits
// until the frame's time on the platform's clock (one animation interval after the last), polls
// the platform's input, ticks the director by its animation interval (which draws, when a
// renderer is attached) and presents the picture.
//
// Promises: the loop ends when the platform reports the application closed, when the director has
// ended, when the frame budget is spent or when afterFrame returns false; it returns the number of
// frames ticked. A frame that comes late is not made up for with extra frames: the schedule starts
// again from the late frame, so frame time never runs faster than the interval.
//
// Thread rules: main thread only.
#pragma once

#include <functional>

namespace engine {

class Platform;

struct RunOptions {
    // The most frames to run; negative for no limit.
    long frames = -1;
    // Called after each frame with its number, from 0; returning false ends the loop.
    std::function<bool(long frame)> afterFrame;
};

long run(Platform& platform, const RunOptions& options = {});

}  // namespace engine
