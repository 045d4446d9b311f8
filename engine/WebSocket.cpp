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

// The connection on the I/O thread. It lives as long as its pending operations hold it; the
// WebSocket keeps only a weak reference, so a shutdown of the network can destroy it.
class WebSocket::Session final : public NetSession {
public:
    // ws_ works by reference on the socket_ inherited from NetSession, which is built before the
    // members here.
    Session(boost::asio::io_context& context, Url url, NetworkOptions options,
            std::shared_ptr<Link> link)
        : NetSession(context),
          url_(std::move(url)),
          options_(std::move(options)),
          link_(std::move(link)),
          ws_(socket_) {}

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
        // Nothing joins the queue once a close is requested, so it can only drain toward the close
        // frame.
        if (closeRequested_ || ended_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    // Sends what is already queued, then the close frame; a connection still being made is
    // simply given up.
    void close() {
        if (closeRequested_ || ended_) return;
        // If a write is running, nothing more happens here: the write handler sees this flag once
        // the queue is empty and sends the close frame.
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
        // Beast applies this limit to the closing handshake as well, so a silent peer cannot hold
        // up a close without end.
        timeouts.handshake_timeout = options_.connectTimeout;
        // An open connection may stay quiet for as long as it likes.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        // A longer incoming message fails the read with message_too_big, which fail() reports as
        // PROTOCOL_ERROR.
        ws_.read_message_max(MAX_MESSAGE_BYTES);
        ws_.async_handshake(url_.hostHeader(), url_.target,
                            [self = self<Session>()](const ErrorCode& ec) {
                                if (ec) {
                                    self->fail(ec, CONNECTION_FAILED);
                                    return;
                                }
                                self->disarmDeadline();
                                // Set before the first read because fail() and close() use it to
                                // tell a live connection from one still being made. Reporting the
                                // opening before read() puts it ahead of the first message.
                                self->open_ = true;
                                self->ws_.text(true);
                                self->report([](WebSocket& ws) { ws.opened(); });
                                self->read();
                            });
    }

    void read() {
        ws_.async_read(inbox_, [self = self<Session>()](const ErrorCode& ec, std::size_t) {
            if (ec) {
                self->fail(ec, CONNECTION_LOST);
                return;
            }
            std::string text = boost::beast::buffers_to_string(self->inbox_.data());
            // async_read appends to the buffer, so without this the next message would begin with
            // the text of this one.
            self->inbox_.consume(self->inbox_.size());
            self->report([text = std::move(text)](WebSocket& ws) { ws.received(text); });
            self->read();
        });
    }

    // Beast allows one write at a time, so each finished write starts the next, and writing_ keeps
    // write() from starting another beside it.
    void writeNext() {
        writing_ = true;
        ws_.async_write(boost::asio::buffer(outbox_.front()),
                        [self = self<Session>()](const ErrorCode& ec, std::size_t) {
                            self->writing_ = false;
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
        ws_.async_close(websocket::close_code::normal,
                        [self = self<Session>()](const ErrorCode&) { self->end(false, 0); });
    }

    // An error after close() was asked for is just the closing handshake cut short: the caller
    // asked for an end and gets onClose.
    void fail(const ErrorCode& ec, int fallback) {
        if (ended_) return;
        // error::closed means the peer finished the connection by the protocol, so it is no
        // failure.
        if (closeRequested_ || ec == websocket::error::closed) {
            end(false, 0);
            return;
        }
        int code = fallback;
        // A timeout outranks the fallback: a handshake that takes too long gives TIMEOUT, not
        // CONNECTION_FAILED. The protocol errors below count only once the connection is open.
        if (timedOut() || ec == boost::beast::error::timeout) {
            code = TIMEOUT;
        } else if (open_ && (ec == websocket::condition::protocol_violation ||
                             ec == websocket::error::message_too_big ||
                             ec == websocket::error::buffer_overflow)) {
            code = PROTOCOL_ERROR;
        }
        log("WebSocket %s: %s", url_.host.c_str(), describe(ec).c_str());
        end(true, code);
    }

    void end(bool failed, int code) {
        if (ended_) return;
        // Set before the socket is closed: a pending read then comes back with an error, and
        // fail() ignores it.
        ended_ = true;
        outbox_.clear();
        disarmDeadline();
        closeSocket();
        report([failed, code](WebSocket& ws) { ws.ended(failed, code); });
    }

    template <class F>
    void report(F&& f) {
        // The task keeps the Link alive, not the WebSocket. owner is tested when the task runs, so
        // a WebSocket destroyed in the meantime is not called. No lock guards owner, so these
        // tasks must run on the thread that uses the WebSocket.
        NetworkThread::deliver([link = link_, f = std::forward<F>(f)] {
            if (link->owner) f(*link->owner);
        });
    }

    const Url url_;
    const NetworkOptions options_;
    const std::shared_ptr<Link> link_;
    websocket::stream<boost::asio::ip::tcp::socket&> ws_;
    boost::beast::flat_buffer inbox_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool ended_ = false;
};

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    // Detached before closing, so the delegate gets no callback for a WebSocket that is being
    // destroyed.
    if (link_) link_->owner = nullptr;
    if (state_ != State::CLOSED) close();
}

bool WebSocket::init(Delegate& delegate, const std::string& url) {
    // An object can be used again once it is CLOSED. A refused call changes nothing, and the
    // delegate is not told.
    if (state_ != State::CLOSED) return false;
    const std::optional<Url> parsed = Url::parse(url);
    if (!parsed || parsed->scheme != "ws") {
        log("WebSocket: \"%s\" is not a ws:// address", url.c_str());
        return false;
    }
    // Late reports from an earlier session then find no owner and cannot pass for events of the
    // new connection.
    if (link_) link_->owner = nullptr;
    link_ = std::make_shared<Link>(Link{this});
    delegate_ = &delegate;
    state_ = State::CONNECTING;
    auto session = std::make_shared<Session>(NetworkThread::context(), *parsed,
                                             NetworkOptions::fromSettings(), link_);
    session_ = session;
    // session_ is only a weak reference, so the task's strong one carries the session until
    // start() hands it on to the connect handler.
    NetworkThread::post([session] { session->start(); });
    return true;
}

void WebSocket::send(const std::string& text) {
    if (state_ != State::OPEN) {
        log("WebSocket: send while not open; message dropped");
        return;
    }
    // The task takes its own copy of text, since the caller's string may be gone by the time it
    // runs.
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
    // close() may have been called while this report was on its way; the state is then CLOSING and
    // onOpen is withheld.
    if (state_ != State::CONNECTING) return;
    state_ = State::OPEN;
    delegate_->onOpen(this);
}

void WebSocket::received(const std::string& text) {
    // The state is not checked, so a message already on its way when close() was called still
    // reaches the delegate.
    delegate_->onMessage(this, text);
}

void WebSocket::ended(bool failed, int errorCode) {
    // Set before the callback so that the delegate can call init() again from inside it. onError
    // can still follow a close() when the connection failed before the session saw the request.
    state_ = State::CLOSED;
    if (failed) {
        delegate_->onError(this, errorCode);
    } else {
        delegate_->onClose(this);
    }
}

}  // namespace engine
