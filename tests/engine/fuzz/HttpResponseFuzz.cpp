// Feeds arbitrary bytes to the HTTP client as a server's whole answer to a GET, over a real
// loopback connection. Whatever arrives, the request must end in exactly one response callback
// (a failure reported as status 0 with an error), and never hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/net/HttpClient.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/engine/fuzz/ScriptedPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static enginetest::ScriptedPeer peer(enginetest::ScriptedPeer::Kind::HTTP);
    peer.setBytes(data, size);
    int responses = 0;
    engine::HttpRequest request;
    request.setUrl(peer.url("http"));
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setResponseCallback([&](const engine::HttpResponse& response) {
        ++responses;
        const int code = response.getResponseCode();
        if (code == 0 && response.getErrorBuffer().empty()) std::abort();
    });
    engine::HttpClient::getInstance().send(request);
    if (!enginetest::drainUntil([&] { return responses > 0; })) std::abort();
    if (!enginetest::drainNetworkResults() || responses != 1) std::abort();
    return 0;
}
