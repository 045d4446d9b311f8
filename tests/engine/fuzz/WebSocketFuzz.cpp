// Feeds arbitrary bytes to the WebSocket client as everything a server sends after the opening
// handshake, over a real loopback connection, so that the client's frame reading meets broken
// headers, lengths, masks, control frames and cut-off messages. Whatever arrives, the connection
// must end in exactly one of onClose and onError, and never hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/net/WebSocket.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/engine/fuzz/ScriptedPeer.h"

namespace {

struct Ends : engine::WebSocket::Delegate {
    int ends = 0;
    bool opened = false;
    void onOpen(engine::WebSocket*) override { opened = true; }
    void onMessage(engine::WebSocket*, const std::string& text) override {
        if (text.size() > engine::WebSocket::MAX_MESSAGE_BYTES) std::abort();
    }
    void onClose(engine::WebSocket*) override { ++ends; }
    void onError(engine::WebSocket*, int) override { ++ends; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static enginetest::ScriptedPeer peer(enginetest::ScriptedPeer::Kind::WEBSOCKET);
    peer.setBytes(data, size);
    Ends delegate;
    {
        engine::WebSocket socket;
        if (!socket.init(delegate, peer.url("ws"))) std::abort();
        if (!enginetest::drainUntil([&] { return delegate.ends > 0; })) std::abort();
    }
    if (!enginetest::drainNetworkResults() || delegate.ends != 1) std::abort();
    return 0;
}
