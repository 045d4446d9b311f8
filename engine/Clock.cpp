/*
 * Tells the time from the system clock, or from a settable fake value while the fake flag is on.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

std::atomic<bool> faked{false};
std::atomic<std::int64_t> fakeMs{0};

std::int64_t realMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t Clock::nowMilliseconds() {
    return faked ? fakeMs.load() : realMilliseconds();
}

std::int64_t Clock::nowSeconds() {
    // Plain division would round towards zero: -1 ms gives -((1 + 999) / 1000) = -1, not 0, and
    // -1001 gives -2.
    const std::int64_t ms = nowMilliseconds();
    // Rounded down also before 1970, so a second always holds the same thousand milliseconds.
    return ms >= 0 ? ms / kMillisecondsPerSecond
                   : -((-ms + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond);
}

void Clock::setFake(std::int64_t ms) {
    // The value is stored before the flag, so a thread that sees the flag also sees this time.
    fakeMs = ms;
    faked = true;
}

void Clock::advanceFake(std::int64_t ms) {
    // The first advance freezes the clock at the real time and counts from there.
    if (!faked) setFake(realMilliseconds());
    fakeMs += ms;
}

void Clock::clearFake() {
    faked = false;
}

bool Clock::isFake() {
    return faked;
}

}  // namespace engine
