// Platform: what the frame loop (engine::run) needs of the world around the engine: the input that
// arrived, the picture shown, and a clock to pace the frames by. The desktop window, the runners
// without a display, the test harness and the benchmarks each give the loop their own.
//
// Promises: now() never goes back. Thread rules: main thread only, like the loop.
#pragma once

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;

    // Hands the input that arrived since the last call to the engine; false once the user has
    // closed the application, which ends the loop.
    virtual bool pollInput() = 0;
    // Shows the frame the director has just drawn, where showing is a step of its own.
    virtual void present() {}
    // Seconds on the platform's own monotonic clock.
    virtual double now() = 0;
    // Returns once now() has reached time (at once when it has).
    virtual void waitUntil(double time) = 0;
};

}  // namespace engine
