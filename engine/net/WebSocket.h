// WebSocket: a client connection to a ws:// address (no sub-protocols) that sends and receives
// text messages, with every event reported to a delegate on the main thread.
//
// Promises:
// - Messages go out in the order send() was called and are reported in the order they arrived.
//   Messages up to MAX_MESSAGE_BYTES are accepted; a longer one ends the connection with
//   PROTOCOL_ERROR. Binary messages are no text: they are logged and dropped.
// - Every connection that init() starts ends with exactly one of onClose and onError, and nothing
//   follows it. onClose means an orderly end: the server closed, or close() was called (even
//   while connecting). onError means it failed — it never opened, it timed out, or the
//   connection was lost without a closing handshake — and then no onClose comes. A server that
//   breaks the protocol gives PROTOCOL_ERROR. The closing handshake, whoever starts it, and the
//   end of TCP after it (or after a protocol error) get the connect timeout of Settings: a server
//   that keeps TCP open past it still gets its end reported.
// - onOpen is not reported once close() has been called; messages that arrive while closing are.
// - Nothing is called after the WebSocket is destroyed, and destroying it from inside one of its
//   own delegate calls is safe. Destruction closes the connection silently.
// - getReadyState() moves with the delegate calls: OPEN when onOpen is reported, CLOSING once
//   close() is called, CLOSED when onClose or onError is reported.
//
// Thread rules: main thread only; delegate calls run there.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class WebSocket {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const std::string& text) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, int errorCode) = 0;
    };

    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };

    // The codes onError reports.
    enum ErrorCode : int {
        CONNECTION_FAILED = 1,  // no connection: refused, unknown host, handshake declined
        TIMEOUT = 2,            // the connection or its opening handshake took too long
        CONNECTION_LOST = 3,    // the open connection ended without a closing handshake
        PROTOCOL_ERROR = 4,     // the server broke the protocol or sent too long a message
    };

    static constexpr std::size_t MAX_MESSAGE_BYTES = 16 * 1024 * 1024;

    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting; false (and nothing reported) for an address that is not ws:// or while
    // a connection is still CONNECTING, OPEN or CLOSING. A CLOSED socket may be opened again.
    bool init(Delegate& delegate, const std::string& url);
    // Sends one text message; ignored with a log line unless the socket is OPEN.
    void send(const std::string& text);
    // Starts the closing handshake; onClose follows.
    void close();
    State getReadyState() const { return state_; }

private:
    class Session;
    // What queued reports hold: the socket they are for, cleared when it is destroyed or opens a
    // new connection, so a report for a gone socket or an old connection does nothing.
    struct Link {
        WebSocket* owner;
    };

    void opened();
    void received(const std::string& text);
    void ended(bool failed, int errorCode);

    Delegate* delegate_ = nullptr;
    State state_ = State::CLOSED;
    std::shared_ptr<Link> link_;
    std::weak_ptr<Session> session_;
};

}  // namespace engine
