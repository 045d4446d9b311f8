/*
 * Builds the network timeouts and the CA file setting from Settings, passing both timeouts through
 * seconds() so that a stored value that makes no sense as a wait is replaced or capped.
 */
#include "engine/net/NetworkOptions.h"

#include "engine/storage/Settings.h"

#include <algorithm>

namespace engine {

NetworkOptions NetworkOptions::fromSettings() {
    const Settings& settings = Settings::getInstance();
    return {seconds(settings.getDouble(CONNECT_TIMEOUT_KEY, DEFAULT_CONNECT_TIMEOUT),
                    DEFAULT_CONNECT_TIMEOUT),
            seconds(settings.getDouble(REQUEST_TIMEOUT_KEY, DEFAULT_REQUEST_TIMEOUT),
                    DEFAULT_REQUEST_TIMEOUT),
            settings.getString(CA_FILE_KEY)};
}

// Zero, negative and NaN values fail the comparison and give the fallback; 100000 is cut to 86400.
// The fallback itself is not capped.
std::chrono::steady_clock::duration NetworkOptions::seconds(double value, double fallbackSeconds) {
    // A day is far beyond any sensible wait and keeps the conversion clear of overflow.
    constexpr double longest = 24 * 60 * 60;
    const double chosen = value > 0 ? std::min(value, longest) : fallbackSeconds;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(chosen));
}

}  // namespace engine
