/*
 * Shuts the network thread down in the middle of traffic, using two loopback servers: one that
 * answers and one that reads the request and then stays silent. The test first gets one finished
 * response into the main thread queue and one request in flight, then shuts down, and finally
 * sends again to show that the network restarts on demand.
 */
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"

#include "LoopbackServer.h"
#include "ScratchFolderTest.h"

#include <atomic>

namespace enginetest {
namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using engine::NetworkThread;

using NetworkThreadTest = ScratchFolderTest;

TEST_F(NetworkThreadTest, ShutdownCancelsPendingWorkDropsQueuedResultsAndTheNetworkStartsAgain) {
    LoopbackServer answering([](tcp::socket& socket) {
        readRequest(socket);
        writeResponse(socket, http::status::ok, "hello");
    });
    std::atomic<bool> silentGotRequest = false;
    LoopbackServer silent([&](tcp::socket& socket) {
        readRequest(socket);
        silentGotRequest = true;
        waitForPeerToClose(socket);
    });
    int callbacks = 0;
    auto send = [&](const LoopbackServer& server) {
        HttpRequest request;
        request.setUrl(server.url("http"));
        request.setResponseCallback([&](const HttpResponse&) { ++callbacks; });
        HttpClient::getInstance().send(request);
    };

    send(answering);
    ASSERT_TRUE(waitUntil([] { return MainThreadQueue::getInstance().size() > 0; }));
    // Sent after the first response is queued, so shutdown meets both kinds of work at once.
    send(silent);
    ASSERT_TRUE(waitUntil([&] { return silentGotRequest.load(); }));

    NetworkThread::shutdown();
    EXPECT_TRUE(silent.waitForHandled(1));  // its connection was closed, not left hanging
    // A response that survived shutdown would run its callback here.
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(callbacks, 0);

    send(answering);
    EXPECT_TRUE(drainUntil([&] { return callbacks == 1; }));
}

}  // namespace
}  // namespace enginetest
