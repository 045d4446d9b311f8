/*
 * Chains resolving and connecting under one timer, with each handler holding a shared_ptr that
 * keeps the session alive until it has run. The session must therefore already be owned by a
 * shared_ptr when connect or armDeadline is called. The aborted and timed-out flags are never
 * reset, so an aborted session cannot connect again.
 */
#include "engine/net/NetSession.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>

namespace engine {

using boost::asio::ip::tcp;

NetSession::NetSession(boost::asio::io_context& context)
    : socket_(context), resolver_(context), deadline_(context) {}

void NetSession::connect(const Url& url, Duration timeout, std::function<void(ErrorCode)> done) {
    // Armed before the resolve starts, so that one limit covers both the lookup and the connect.
    armDeadline(timeout);
    resolver_.async_resolve(
        url.host, std::to_string(url.port),
        [self = shared_from_this(), done = std::move(done)](
            const ErrorCode& ec, const tcp::resolver::results_type& results) mutable {
            // An abort that came while the answer was already queued must still stop the connect,
            // which would otherwise open the socket again.
            if (ec || self->aborted_) {
                done(ec ? ec : boost::asio::error::operation_aborted);
                return;
            }
            boost::asio::async_connect(
                self->socket_, results,
                [self, done = std::move(done)](const ErrorCode& ec, const tcp::endpoint&) {
                    done(ec);
                });
        });
}

void NetSession::armDeadline(Duration timeout) {
    // Cancelling a timer cannot recall a handler already queued with success. If deadline 1 is
    // replaced by deadline 2 at that point, the old handler compares 1 with 2 and returns without
    // closing the socket.
    const unsigned generation = ++deadlineGeneration_;
    deadline_.expires_after(timeout);
    deadline_.async_wait([self = shared_from_this(), generation](const ErrorCode& ec) {
        if (ec || generation != self->deadlineGeneration_) return;
        // Lets describe() name the timeout instead of the cancellation error that closing the
        // socket produces.
        self->timedOut_ = true;
        self->abort();
    });
}

void NetSession::disarmDeadline() {
    // Makes an expiry handler that is already queued stale, which cancel() alone would not do.
    ++deadlineGeneration_;
    deadline_.cancel();
}

void NetSession::closeSocket() {
    // Shutdown fails on a socket that is not connected, and the close must still follow, so
    // neither error is acted on.
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

void NetSession::abort() {
    aborted_ = true;
    resolver_.cancel();
    closeSocket();
}

std::string NetSession::describe(const ErrorCode& ec) const {
    namespace error = boost::asio::error;
    // Checked first because after a timeout ec only reflects the closed socket, not the cause.
    if (timedOut_) return "timeout";
    if (ec == error::connection_refused) return "connection refused";
    if (ec == error::host_not_found || ec == error::host_not_found_try_again ||
        ec == error::no_data)
        return "cannot resolve host";
    if (ec == error::connection_reset || ec == error::eof) return "connection closed";
    // Two categories are checked because the TLS library's errors and those of Asio's TLS stream,
    // such as a truncated stream, are kept apart.
    if (ec.category() == error::get_ssl_category() ||
        ec.category() == boost::asio::ssl::error::get_stream_category())
        return "TLS: " + ec.message();
    return ec.message();
}

}  // namespace engine
