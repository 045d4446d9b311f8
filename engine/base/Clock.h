// Clock: the wall clock, the only way game code reads the date and time. Tests replace it with a
// fake that stands still until they move it, so anything that depends on the date (daily
// challenges, timed rewards) can be checked on chosen days.
//
// Thread rules: every function is safe from any thread.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    Clock() = delete;

    // Since the Unix epoch.
    static std::int64_t nowSeconds();
    static std::int64_t nowMilliseconds();

    // From now on the clock reads ms until it is moved or cleared.
    static void setFake(std::int64_t ms);
    // Moves the fake clock; without one, starts a fake at the real time plus ms.
    static void advanceFake(std::int64_t ms);
    static void clearFake();
    static bool isFake();
};

}  // namespace engine
