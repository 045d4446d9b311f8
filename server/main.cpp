// wordchain-server: serves the match server until SIGTERM or SIGINT.
//
//   wordchain-server [--port N] [--listen ADDR] [--config FILE]
//
// Settings come from the JSON file, then the environment (WORDCHAIN_SERVER_*), then these
// options; with none the server listens on 127.0.0.1:8080.

#include "server/MatchServer.h"
#include "server/ServerLog.h"
#include "server/ServerSettings.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Goes to stdout with exit status 0 when asked for by --help, and to stderr with status 2 when the
// arguments are not understood.
constexpr const char* USAGE =
    "usage: wordchain-server [--port N] [--listen ADDR] [--config FILE]\n"
    "Settings: the JSON file, then the environment variables WORDCHAIN_SERVER_*, then these\n"
    "options. The secret comes from WORDCHAIN_SERVER_SECRET ahead of the file's.\n";

// Logs the message as an error and hands back 1, so main can return the call itself as its exit
// status.
int fail(const std::string& message) {
    ServerLog::write("error", {{"message", message}});
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string config;
    std::optional<std::string> listen, port;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // An option counts only when a value follows it: a trailing "--port" falls through to the
        // usage text and status 2. When an option is repeated, the last value wins.
        if ((option == "--port" || option == "--listen" || option == "--config") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (option == "--port")
                port = value;
            else if (option == "--listen")
                listen = value;
            else
                config = value;
            continue;
        }
        std::fputs(USAGE, stderr);
        return 2;
    }

    ServerSettings settings;
    std::string error;
    if (!ServerSettings::load(config, settings, error)) return fail(error);
    if (listen) settings.listen = *listen;
    if (port) {
        char* end = nullptr;
        const long value = std::strtol(port->c_str(), &end, 10);
        // The empty text needs its own test, since strtol turns it into 0 with nothing left over.
        // "80x" is refused because end stops at the x, and a number too big for long is clamped to
        // a limit outside the range.
        if (port->empty() || *end != '\0' || value < 0 || value > 65535)
            return fail("--port must be a number from 0 to 65535");
        settings.port = static_cast<int>(value);
    }

    MatchServer server(settings);
    if (!server.start(error)) return fail(error);

    boost::asio::io_context signals;
    boost::asio::signal_set stopSignals(signals, SIGTERM, SIGINT);
    // The handler is empty because its completion is the point: run() blocks until the first
    // signal, then has no work left and returns to stop the server.
    stopSignals.async_wait([](const boost::system::error_code&, int) {});
    signals.run();
    server.stop();
    return 0;
}
