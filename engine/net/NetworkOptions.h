// NetworkOptions: the network's defaults as Settings holds them, copied into each operation when
// it starts so the I/O thread never reads Settings.
//
// Thread rules: fromSettings() on the main thread; the values themselves go anywhere.
#pragma once

#include <chrono>
#include <string>

namespace engine {

struct NetworkOptions {
    // Seconds to resolve and connect (and, for a WebSocket, to finish its opening handshake, and
    // its closing one up to the end of TCP).
    static constexpr const char* CONNECT_TIMEOUT_KEY = "network.connectTimeout";
    // Seconds for a whole HTTP exchange once connected; for a download, the longest silence.
    static constexpr const char* REQUEST_TIMEOUT_KEY = "network.requestTimeout";
    // A PEM file of extra trusted certificates, on top of the system's store.
    static constexpr const char* CA_FILE_KEY = "network.caFile";

    static constexpr double DEFAULT_CONNECT_TIMEOUT = 10;
    static constexpr double DEFAULT_REQUEST_TIMEOUT = 30;

    std::chrono::steady_clock::duration connectTimeout;
    std::chrono::steady_clock::duration requestTimeout;
    std::string caFile;

    static NetworkOptions fromSettings();
    // Seconds as a duration; a value that is not positive falls back to fallbackSeconds.
    static std::chrono::steady_clock::duration seconds(double value, double fallbackSeconds);
};

}  // namespace engine
