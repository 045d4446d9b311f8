/*
 * Takes input from the window's events and paces frames on the steady clock, sleeping only for the
 * time still left.
 */
#include "engine/platform/WindowPlatform.h"

#include <chrono>
#include <thread>

#include "engine/render/SdlWindow.h"

namespace engine {

bool WindowPlatform::pollInput() {
    return window_.pollEvents();
}

double WindowPlatform::now() {
    using Seconds = std::chrono::duration<double>;
    // Counted from the clock's own epoch, so only differences between readings mean anything.
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WindowPlatform::waitUntil(double time) {
    const double left = time - now();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

}  // namespace engine
