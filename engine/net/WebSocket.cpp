#include "engine/net/WebSocket.h"

#include "engine/base/Log.h"
#include "engine/net/NetSession.h"
#include "engine/net/NetworkOptions.h"
#include "engine/net/NetworkThread.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace engine {

namespace websocket = boost::beast::websocket;

namespace {

// What the transport tells the connection: Beast is ending the TCP connection, and whether a wait
// for that end was cut short by the connection's own deadline.
class TeardownWatch {
public:
    virtual ~TeardownWatch() = default;
    virtual void teardownStarted() = 0;
    virtual bool teardownCut() const = 0;
};

// The WebSocket's transport: the TCP socket, with Beast's ending of the connection watched.
// Beast ends a connection (after a close handshake or a protocol error) by waiting for the server
// to close TCP first, with no time limit; a server that never does would keep it open for good.
class Transport {
public:
    using executor_type = boost::asio::ip::tcp::socket::executor_type;

    Transport(boost::asio::ip::tcp::socket& socket, TeardownWatch& watch)
        : socket_(socket), watch_(watch) {}

    executor_type get_executor() { return socket_.get_executor(); }
    boost::asio::ip::tcp::socket& next_layer() { return socket_; }
    TeardownWatch& watch() { return watch_; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return socket_.async_read_some(buffers, std::forward<Handler>(handler));
    }
    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return socket_.async_write_some(buffers, std::forward<Handler>(handler));
    }

private:
    boost::asio::ip::tcp::socket& socket_;
    TeardownWatch& watch_;
};

// Found by Beast for this transport. The wait gets the connection's deadline; when the deadline
// cuts it, the end counts as reached, so Beast reports what ended the connection (the close, the
// protocol error) rather than the cut.
template <class Handler>
void async_teardown(boost::beast::role_type role, Transport& transport, Handler&& handler) {
    transport.watch().teardownStarted();
    websocket::async_teardown(role, transport.next_layer(),
                              boost::asio::bind_executor(transport.get_executor(),
                                                         [&watch = transport.watch(),
                                                          handler = std::forward<Handler>(handler)](
                                                             boost::system::error_code ec) mutable {
                                                             if (watch.teardownCut()) ec = {};
                                                             handler(ec);
                                                         }));
}

}  // namespace

// The connection on the I/O thread. It lives as long as its pending operations hold it; the
// WebSocket keeps only a weak reference, so a shutdown of the network can destroy it.
class WebSocket::Session final : public NetSession, private TeardownWatch {
public:
    Session(boost::asio::io_context& context, Url url, NetworkOptions options,
            std::shared_ptr<Link> link)
        : NetSession(context),
          url_(std::move(url)),
          options_(std::move(options)),
          link_(std::move(link)),
          ws_(socket_, static_cast<TeardownWatch&>(*this)) {}

    void start() {
        connect(url_, options_.connectTimeout, [self = self<Session>()](const ErrorCode& ec) {
            if (ec) {
                self->fail(ec, CONNECTION_FAILED);
                return;
            }
            self->handshake();
        });
    }

    void write(std::string text) {
        if (closeRequested_ || ended_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    // Sends what is already queued, then the close frame; a connection still being made is
    // simply given up.
    void close() {
        if (closeRequested_ || ended_) return;
        closeRequested_ = true;
        if (!open_) {
            abort();
            end(false, 0);
        } else if (!writing_) {
            sendClose();
        }
    }

private:
    void handshake() {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = options_.connectTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.read_message_max(MAX_MESSAGE_BYTES);
        ws_.async_handshake(url_.hostHeader(), url_.target,
                            [self = self<Session>()](const ErrorCode& ec) {
                                if (ec) {
                                    self->fail(ec, CONNECTION_FAILED);
                                    return;
                                }
                                self->disarmDeadline();
                                self->open_ = true;
                                self->ws_.text(true);
                                self->report([](WebSocket& ws) { ws.opened(); });
                                self->read();
                            });
    }

    // The closing handshake and the end of TCP after it get the time the opening one has.
    void teardownStarted() override { armDeadline(options_.connectTimeout); }
    bool teardownCut() const override { return timedOut(); }

    void read() {
        ws_.async_read(inbox_, [self = self<Session>()](const ErrorCode& ec, std::size_t) {
            if (ec) {
                self->fail(ec, CONNECTION_LOST);
                return;
            }
            // Only text is spoken here; a binary message is no text, whatever its bytes.
            if (self->ws_.got_text()) {
                std::string text = boost::beast::buffers_to_string(self->inbox_.data());
                self->report([text = std::move(text)](WebSocket& ws) { ws.received(text); });
            } else {
                log("WebSocket %s: a binary message is not text; ignored", self->url_.host.c_str());
            }
            self->inbox_.consume(self->inbox_.size());
            self->read();
        });
    }

    void writeNext() {
        writing_ = true;
        ws_.async_write(boost::asio::buffer(outbox_.front()),
                        [self = self<Session>()](const ErrorCode& ec, std::size_t) {
                            self->writing_ = false;
                            // The end may have come while this was in flight; it is reported.
                            if (self->ended_) return;
                            self->outbox_.pop_front();
                            if (ec) {
                                self->fail(ec, CONNECTION_LOST);
                            } else if (!self->outbox_.empty()) {
                                self->writeNext();
                            } else if (self->closeRequested_) {
                                self->sendClose();
                            }
                        });
    }

    void sendClose() {
        armDeadline(options_.connectTimeout);
        ws_.async_close(websocket::close_code::normal,
                        [self = self<Session>()](const ErrorCode&) { self->end(false, 0); });
    }

    // An error after close() was asked for is just the closing handshake cut short: the caller
    // asked for an end and gets onClose.
    void fail(const ErrorCode& ec, int fallback) {
        if (ended_) return;
        if (closeRequested_ || ec == websocket::error::closed) {
            end(false, 0);
            return;
        }
        int code = fallback;
        if (open_ &&
            (ec == websocket::condition::protocol_violation ||
             ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)) {
            code = PROTOCOL_ERROR;
        } else if (timedOut() || ec == boost::beast::error::timeout) {
            code = TIMEOUT;
        }
        // A protocol error cut short while TCP was ending is still the protocol error.
        log("WebSocket %s: %s", url_.host.c_str(),
            code == PROTOCOL_ERROR ? ec.message().c_str() : describe(ec).c_str());
        end(true, code);
    }

    // The outbox stays: a write in flight still reads its front.
    void end(bool failed, int code) {
        if (ended_) return;
        ended_ = true;
        disarmDeadline();
        closeSocket();
        report([failed, code](WebSocket& ws) { ws.ended(failed, code); });
    }

    template <class F>
    void report(F&& f) {
        NetworkThread::deliver([link = link_, f = std::forward<F>(f)] {
            if (link->owner) f(*link->owner);
        });
    }

    const Url url_;
    const NetworkOptions options_;
    const std::shared_ptr<Link> link_;
    websocket::stream<Transport> ws_;
    boost::beast::flat_buffer inbox_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool ended_ = false;
};

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    if (link_) link_->owner = nullptr;
    if (state_ != State::CLOSED) close();
}

bool WebSocket::init(Delegate& delegate, const std::string& url) {
    if (state_ != State::CLOSED) return false;
    const std::optional<Url> parsed = Url::parse(url);
    if (!parsed || parsed->scheme != "ws") {
        log("WebSocket: \"%s\" is not a ws:// address", url.c_str());
        return false;
    }
    if (link_) link_->owner = nullptr;
    link_ = std::make_shared<Link>(Link{this});
    delegate_ = &delegate;
    state_ = State::CONNECTING;
    auto session = std::make_shared<Session>(NetworkThread::context(), *parsed,
                                             NetworkOptions::fromSettings(), link_);
    session_ = session;
    NetworkThread::post([session] { session->start(); });
    return true;
}

void WebSocket::send(const std::string& text) {
    if (state_ != State::OPEN) {
        log("WebSocket: send while not open; message dropped");
        return;
    }
    NetworkThread::post([session = session_, text]() mutable {
        if (auto live = session.lock()) live->write(std::move(text));
    });
}

void WebSocket::close() {
    if (state_ == State::CLOSED || state_ == State::CLOSING) return;
    state_ = State::CLOSING;
    NetworkThread::post([session = session_] {
        if (auto live = session.lock()) live->close();
    });
}

void WebSocket::opened() {
    if (state_ != State::CONNECTING) return;
    state_ = State::OPEN;
    delegate_->onOpen(this);
}

void WebSocket::received(const std::string& text) {
    delegate_->onMessage(this, text);
}

void WebSocket::ended(bool failed, int errorCode) {
    state_ = State::CLOSED;
    if (failed) {
        delegate_->onError(this, errorCode);
    } else {
        delegate_->onClose(this);
    }
}

}  // namespace engine
