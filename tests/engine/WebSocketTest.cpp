/*
 * Runs the WebSocket client against a real server on the loopback interface and checks message
 * order, size limits, how connections end and what happens when the socket is destroyed early. A
 * test gives webSocketServer a script for the server's side and a Recorder as the client's
 * delegate. Client reports wait in the main-thread queue, so nothing reaches the Recorder until
 * the test drains it. Server scripts run apart from the test, so their results are read only after
 * waitForHandled.
 */
#include "engine/net/WebSocket.h"

#include "LoopbackServer.h"
#include "ScratchFolderTest.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <memory>
#include <thread>

namespace enginetest {
namespace {

using engine::WebSocket;
namespace websocket = boost::beast::websocket;
using ServerSocket = websocket::stream<tcp::socket&>;

// Accepts the WebSocket handshake on each connection, then runs the test's script on it.
LoopbackServer::Handler webSocketServer(std::function<void(ServerSocket&)> script) {
    return [script](tcp::socket& socket) {
        ServerSocket ws(socket);
        // Set well above the test payloads, so that a size failure comes from the client's limit
        // and not the server's.
        ws.read_message_max(64 * 1024 * 1024);
        // Throws when the handshake fails, so the script runs only on an open connection.
        ws.accept();
        // Stays in force for later writes, which all go out as text messages.
        ws.text(true);
        script(ws);
    };
}

// Blocks until one whole message has arrived, and throws when the client closes. Scripts use that
// throw to wait for the close, with the call as their last step.
std::string readText(ServerSocket& ws) {
    boost::beast::flat_buffer buffer;
    ws.read(buffer);
    return boost::beast::buffers_to_string(buffer.data());
}

// Records every delegate call as a line ("open", "message", "close", "error 3"), checks each ran
// on the test's thread, and lets a test react to one.
struct Recorder : WebSocket::Delegate {
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::function<void(WebSocket*, const std::string& event)> react;
    // Taken at construction, so a Recorder must be created on the thread that drains the queue.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;

    void record(WebSocket* ws, const std::string& event) {
        // Once set, the flag stays set, so one call on a wrong thread is enough to fail the check.
        offMainThread |= std::this_thread::get_id() != mainThread;
        // The event is stored before react runs, because react may destroy the socket; ws must not
        // be used after that.
        events.push_back(event);
        if (react) react(ws, event);
    }
    void onOpen(WebSocket* ws) override { record(ws, "open"); }
    void onMessage(WebSocket* ws, const std::string& text) override {
        // Stored before record, so that a reaction already finds the text in messages.
        messages.push_back(text);
        record(ws, "message");
    }
    void onClose(WebSocket* ws) override { record(ws, "close"); }
    void onError(WebSocket* ws, int code) override { record(ws, "error " + std::to_string(code)); }

    bool ended() const {
        return !events.empty() &&
               (events.back() == "close" || events.back().rfind("error", 0) == 0);
    }
    // The events with every run of messages folded into one "message", so tables stay short.
    std::vector<std::string> outline() const {
        // For example, open, message, message, close becomes open, message, close; messages
        // separated by another event stay separate.
        std::vector<std::string> folded;
        for (const std::string& event : events)
            if (folded.empty() || event != "message" || folded.back() != "message")
                folded.push_back(event);
        return folded;
    }
};

// Must match the text that onError records, since the tables compare the two as strings.
std::string error(int code) {
    return "error " + std::to_string(code);
}

using WebSocketTest = ScratchFolderTest;

TEST_F(WebSocketTest, AThousandMessagesEachWayKeepTheirOrder) {
    constexpr int count = 1000;
    // Declared before the server, so it outlives the handler that fills it.
    std::vector<std::string> serverGot;
    LoopbackServer server(webSocketServer([&](ServerSocket& ws) {
        // The server writes everything before it reads, while the client sends from its open
        // callback, so both directions are busy at once.
        for (int i = 0; i < count; ++i) ws.write(boost::asio::buffer("s" + std::to_string(i)));
        for (int i = 0; i < count; ++i) serverGot.push_back(readText(ws));
        readText(ws);  // the client's close
    }));

    Recorder delegate;
    WebSocket socket;
    delegate.react = [&](WebSocket* ws, const std::string& event) {
        if (event != "open") return;
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::OPEN);
        for (int i = 0; i < count; ++i) ws->send("c" + std::to_string(i));
    };
    ASSERT_TRUE(socket.init(delegate, server.url("ws", "/match")));
    EXPECT_EQ(socket.getReadyState(), WebSocket::State::CONNECTING);
    // Stopping on an ending too lets an early error show up in the checks below instead of using
    // up the whole wait.
    ASSERT_TRUE(drainUntil([&] { return delegate.messages.size() == count || delegate.ended(); }));
    // Messages already queued must still go out before the close; the server is expected to get
    // all 1000.
    socket.close();
    // close only starts the ending. The state becomes CLOSED once the queue has been drained and
    // the delegate has been told.
    EXPECT_EQ(socket.getReadyState(), WebSocket::State::CLOSING);
    ASSERT_TRUE(drainUntil([&] { return delegate.ended(); }));
    // The client can have all its messages while the server is still reading, so serverGot is
    // complete only after this.
    ASSERT_TRUE(server.waitForHandled(1));

    EXPECT_EQ(delegate.outline(), (std::vector<std::string>{"open", "message", "close"}));
    EXPECT_FALSE(delegate.offMainThread);
    EXPECT_EQ(socket.getReadyState(), WebSocket::State::CLOSED);
    ASSERT_EQ(delegate.messages.size(), std::size_t{count});
    ASSERT_EQ(serverGot.size(), std::size_t{count});
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(delegate.messages[i], "s" + std::to_string(i));
        EXPECT_EQ(serverGot[i], "c" + std::to_string(i));
    }
}

// A message of exactly MAX_MESSAGE_BYTES is delivered; one byte more ends the connection with an
// error and no message event.
TEST_F(WebSocketTest, LargeMessagesPassUpToTheLimit) {
    struct Case {
        std::string name;
        std::size_t size;
        bool echoed;  // false: the server sends it unasked
        std::vector<std::string> outline;
    };
    const Case cases[] = {
        {"1 MiB each way", 1024 * 1024, true, {"open", "message", "close"}},
        {"at the limit", WebSocket::MAX_MESSAGE_BYTES, false, {"open", "message", "close"}},
        {"over the limit",
         WebSocket::MAX_MESSAGE_BYTES + 1,
         false,
         {"open", error(WebSocket::PROTOCOL_ERROR)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string payload(c.size, 'x');
        // Marks the start of each 4096-byte block with a letter from a to z in turn, so lost or
        // swapped blocks change the text.
        for (std::size_t i = 0; i < payload.size(); i += 4096) payload[i] = 'a' + (i / 4096) % 26;
        LoopbackServer server(webSocketServer([&](ServerSocket& ws) {
            const std::string message = c.echoed ? readText(ws) : payload;
            ws.write(boost::asio::buffer(message));
            ws.close(websocket::close_code::normal);
        }));

        Recorder delegate;
        WebSocket socket;
        delegate.react = [&](WebSocket* ws, const std::string& event) {
            if (event == "open" && c.echoed) ws->send(payload);
        };
        ASSERT_TRUE(socket.init(delegate, server.url("ws")));
        ASSERT_TRUE(drainUntil([&] { return delegate.ended(); }));
        EXPECT_EQ(delegate.outline(), c.outline);
        // The second expected event tells the cases apart: the one over the limit has an error
        // there and no text to compare.
        if (c.outline[1] == "message") {
            ASSERT_EQ(delegate.messages.size(), 1u);
            // Compared as a bool so that a failure does not print megabytes of text.
            EXPECT_TRUE(delegate.messages[0] == payload);
        }
    }
}

TEST_F(WebSocketTest, EveryConnectionEndsWithExactlyOneCloseOrError) {
    struct Case {
        std::string name;
        LoopbackServer::Handler server;  // none: nothing listens
        bool closeAtOnce;
        std::vector<std::string> events;
    };
    // The endings differ in what the client sees: a close frame gives "close", while a TCP
    // connection dropped without one gives CONNECTION_LOST. A failure before the handshake is done
    // gives CONNECTION_FAILED, with no "open" before it.
    const Case cases[] = {
        {"the server closes",
         webSocketServer([](ServerSocket& ws) { ws.close(websocket::close_code::going_away); }),
         false,
         {"open", "close"}},
        {"the server drops the connection",
         webSocketServer([](ServerSocket& ws) { ws.next_layer().close(); }),
         false,
         {"open", error(WebSocket::CONNECTION_LOST)}},
        {"the server declines the handshake",
         [](tcp::socket& socket) {
             // Answers the upgrade request with an ordinary 404 response, so the connection never
             // becomes a WebSocket.
             readRequest(socket);
             writeResponse(socket, http::status::not_found, "");
         },
         false,
         {error(WebSocket::CONNECTION_FAILED)}},
        {"nothing listens", nullptr, false, {error(WebSocket::CONNECTION_FAILED)}},
        {"closed while connecting",
         webSocketServer([](ServerSocket& ws) { readText(ws); }),
         true,
         {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefusingPort refusing;
        std::optional<LoopbackServer> server;
        if (c.server) server.emplace(c.server);

        Recorder delegate;
        WebSocket socket;
        ASSERT_TRUE(socket.init(delegate, server ? server->url("ws") : refusing.url("ws")));
        // Called before the queue is first drained, so "open" must not be reported even if the
        // connection succeeds.
        if (c.closeAtOnce) socket.close();
        ASSERT_TRUE(drainUntil([&] { return delegate.ended(); }));
        // Whatever else the connection had queued must have come by the time the server is done.
        // A socket closed at once may give up before it ever reaches the server.
        if (server && !c.closeAtOnce) {
            ASSERT_TRUE(server->waitForHandled(1));
        }
        // Drained once more after the ending, so that a second close or error would be recorded
        // and fail the exact comparison.
        ASSERT_TRUE(drainNetworkResults());
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_EQ(socket.getReadyState(), WebSocket::State::CLOSED);
    }
}

// The callback destroys the object that is calling it, so the client must not touch the socket
// after the delegate returns.
TEST_F(WebSocketTest, DestroyingTheSocketInsideItsOwnCallbackIsSafe) {
    struct Case {
        std::string deleteOn;
        bool serverRuns;
    };
    const Case cases[] = {{"open", true},
                          {"message", true},
                          {"close", true},
                          {error(WebSocket::CONNECTION_FAILED), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("deleted on " + c.deleteOn);
        RefusingPort refusing;
        std::optional<LoopbackServer> server;
        if (c.serverRuns)
            server.emplace(webSocketServer([](ServerSocket& ws) {
                for (int i = 0; i < 10; ++i) ws.write(boost::asio::buffer(std::to_string(i)));
                ws.close(websocket::close_code::normal);
            }));

        Recorder delegate;
        auto socket = std::make_unique<WebSocket>();
        delegate.react = [&](WebSocket* ws, const std::string& event) {
            // Checked before the reset, while both pointers are still valid.
            EXPECT_EQ(ws, socket.get());
            if (event == c.deleteOn) socket.reset();
        };
        ASSERT_TRUE(socket->init(delegate, server ? server->url("ws") : refusing.url("ws")));
        ASSERT_TRUE(drainUntil([&] { return socket == nullptr; }));
        if (server) {
            ASSERT_TRUE(server->waitForHandled(1));
        }
        ASSERT_TRUE(drainNetworkResults());
        // Nothing may follow the event that destroyed the socket. With "message", only the first
        // of the server's ten arrives, so the count is 1.
        EXPECT_EQ(delegate.events.back(), c.deleteOn);
        EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), c.deleteOn), 1);
    }
}

TEST_F(WebSocketTest, ReportsQueuedForADestroyedSocketAreDropped) {
    // The open report and 100 messages make 101 queued entries, which is why the wait below asks
    // for more than sent.
    constexpr int sent = 100;
    LoopbackServer server(webSocketServer([](ServerSocket& ws) {
        for (int i = 0; i < sent; ++i) ws.write(boost::asio::buffer(std::to_string(i)));
        readText(ws);  // the close the client sends when it is destroyed
    }));
    Recorder delegate;
    auto socket = std::make_unique<WebSocket>();
    ASSERT_TRUE(socket->init(delegate, server.url("ws")));
    // The open and every message are waiting in the main-thread queue when the socket goes.
    ASSERT_TRUE(waitUntil([] { return engine::MainThreadQueue::getInstance().size() > sent; }));
    // Destroyed while its reports are still queued, so they outlive the socket they belong to.
    socket.reset();
    ASSERT_TRUE(server.waitForHandled(1));
    // Runs the leftover entries, which must notice that the socket is gone and leave the delegate
    // alone.
    ASSERT_TRUE(drainNetworkResults());
    EXPECT_TRUE(delegate.events.empty());
}

}  // namespace
}  // namespace enginetest
