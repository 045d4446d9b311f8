// NetSession: what every network operation on the I/O thread shares — resolving and connecting
// within a time limit, a deadline that closes the socket once it passes, and short error texts
// for the callbacks. HttpConnection and the WebSocket's session build on it.
//
// Promises: when a deadline passes, the socket is closed, every pending operation on it finishes
// with an error and timedOut() says why. A deadline armed again replaces the old one.
//
// Thread rules: the I/O thread only; objects live in shared_ptrs held by their pending handlers.
#pragma once

#include "engine/net/Url.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class NetSession : public std::enable_shared_from_this<NetSession> {
public:
    using Duration = std::chrono::steady_clock::duration;
    using ErrorCode = boost::system::error_code;

    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;
    virtual ~NetSession() = default;

protected:
    explicit NetSession(boost::asio::io_context& context);

    // Resolves url's host and connects socket_ to the first address that answers, all within
    // timeout (which stays armed afterwards until replaced or disarmed).
    void connect(const Url& url, Duration timeout, std::function<void(ErrorCode)> done);
    void armDeadline(Duration timeout);
    void disarmDeadline();
    bool timedOut() const { return timedOut_; }
    void closeSocket();
    // Cancels a resolve or connect in progress and closes the socket: everything pending fails.
    void abort();
    // "timeout", "connection refused", "cannot resolve host" ..., else the system's own text.
    std::string describe(const ErrorCode& ec) const;

    template <class Derived>
    std::shared_ptr<Derived> self() {
        return std::static_pointer_cast<Derived>(shared_from_this());
    }

    boost::asio::ip::tcp::socket socket_;

private:
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer deadline_;
    // Tells a deadline that passed from one replaced after its handler was already queued.
    unsigned deadlineGeneration_ = 0;
    bool timedOut_ = false;
    bool aborted_ = false;
};

}  // namespace engine
