// ScriptedPeer: the far end of a network fuzz target. A loopback server whose every connection
// reads the client's request (for a WebSocket, answers its opening handshake), then sends the
// current input's bytes exactly as they are and closes, so the client's own reading of a server's
// answer meets whatever the input holds.
//
// Thread rules: setBytes from the fuzz target's thread, between connections; the server's thread
// reads them.
#pragma once

#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "tests/engine/LoopbackServer.h"

namespace enginetest {

class ScriptedPeer {
public:
    enum class Kind { HTTP, WEBSOCKET };

    explicit ScriptedPeer(Kind kind)
        : server_([this, kind](tcp::socket& socket) {
              if (kind == Kind::WEBSOCKET) {
                  boost::beast::websocket::stream<tcp::socket&> ws(socket);
                  ws.accept();
              } else {
                  readRequest(socket);
              }
              boost::asio::write(socket, boost::asio::buffer(bytes()));
              socket.shutdown(tcp::socket::shutdown_both);
          }) {}

    void setBytes(const std::uint8_t* data, std::size_t size) {
        std::lock_guard lock(mutex_);
        bytes_.assign(reinterpret_cast<const char*>(data), size);
    }
    std::string url(const std::string& scheme) const { return server_.url(scheme); }

private:
    std::string bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    std::mutex mutex_;
    std::string bytes_;
    LoopbackServer server_;
};

}  // namespace enginetest
