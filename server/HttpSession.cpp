/*
 * Serves one TCP connection as a chain of callbacks: read() parses a request, handle() picks a
 * reply or hands the socket to a PlayerSession, and write() sends the reply and goes back to
 * read() or on to close(). One request is in progress at a time, so replies leave in the order of
 * the requests. The pending callback holds the shared_ptr that keeps the session alive, so a
 * shared_ptr must own the object before start() is called. The place the connection took in
 * AddressLimits is given back once or passed on, which released_ and overLimit_ keep track of.
 */
#include "server/HttpSession.h"

#include "server/PlayerSession.h"
#include "server/PushShape.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"

#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

constexpr std::uint32_t MAX_HEADER_BYTES = 8 * 1024;
constexpr std::string_view DECLINE_PREFIX = "/decline/";
constexpr const char* PLAIN_TEXT = "text/plain; charset=utf-8";
constexpr const char* METRICS_TYPE = "text/plain; version=0.0.4; charset=utf-8";

// The value of a hex digit in either case, or -1, which makes decodeSegment() refuse the whole
// segment.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The room id as one path segment, percent-decoded; false for anything else.
bool decodeSegment(std::string_view segment, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        if (c == '/' || c == '?' || c == '#') return false;
        if (c != '%') {
            out += c;
            continue;
        }
        // An escape needs two characters after the percent sign: for "%4" the size is 2 and 0 + 2
        // >= 2 refuses it, for "%41" the size is 3 and it goes on to give 4 * 16 + 1 = 65, the
        // letter A.
        if (i + 2 >= segment.size()) return false;
        const int high = hexValue(segment[i + 1]), low = hexValue(segment[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own ++i skips the percent sign.
        i += 2;
    }
    return true;
}

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, std::string address, bool overLimit,
                         ServerContext& context)
    : stream_(std::move(socket)),
      context_(context),
      address_(std::move(address)),
      overLimit_(overLimit) {}

void HttpSession::start() {
    read();
}

void HttpSession::read() {
    // A Beast parser takes a single message, so every request gets a new one. buffer_ is kept,
    // because it may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(MAX_HEADER_BYTES);
    parser_->body_limit(static_cast<std::uint64_t>(context_.settings.maxPushBytes));
    // The setting is a double in seconds, so 2.5 becomes 2500 ms in the clock's unit. The deadline
    // starts anew with each read and still runs while the reply is written, since write() sets
    // none of its own.
    stream_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(context_.settings.httpTimeoutSeconds)));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](const error_code& ec, std::size_t) {
                         if (ec == http::error::body_limit) {
                             self->context_.metrics.push(ServerMetrics::REFUSED);
                             // The request stays in the parser, so its version is not at hand and
                             // 1.1 is used. The unread rest of the body could not be told from a
                             // new request, hence the close after this reply.
                             Response response(http::status::payload_too_large, 11);
                             response.set(http::field::connection, "close");
                             response.keep_alive(false);
                             self->write(std::move(response));
                             return;
                         }
                         if (ec) {
                             // Also reached when the peer hangs up between requests or the
                             // deadline passes, so it ends the connection without a reply.
                             self->close();
                             return;
                         }
                         self->handle(self->parser_->release());
                     });
}

void HttpSession::handle(Request request) {
    // Upgrades are sorted out before the plain over-limit check, because they are refused with a
    // WebSocket close code and not with a status.
    if (websocket::is_upgrade(request)) {
        if (request.target() != "/") {
            Response response(http::status::not_found, request.version());
            response.keep_alive(false);
            write(std::move(response));
        } else if (overLimit_) {
            refuseUpgrade(std::move(request));
        } else {
            // The place counted for the address moves on to the PlayerSession. Without this mark a
            // later release() would give it back while the player is still connected.
            released_ = true;
            stream_.expires_never();
            auto session =
                std::make_shared<PlayerSession>(stream_.release_socket(), address_, context_);
            session->start(std::move(request));
        }
        return;
    }
    if (overLimit_) {
        Response response(http::status::service_unavailable, request.version());
        response.keep_alive(false);
        write(std::move(response));
        return;
    }
    Response response = answer(request);
    response.keep_alive(request.keep_alive());
    write(std::move(response));
}

// Builds the reply without sending it. The response starts as 200 with plain text and the branches
// change what differs, while push() and decline() return a response of their own. The target is
// compared with its query included, so "/health?x" gets 404.
HttpSession::Response HttpSession::answer(const Request& request) {
    const std::string_view target(request.target().data(), request.target().size());
    Response response(http::status::ok, request.version());
    response.set(http::field::content_type, PLAIN_TEXT);
    if (target == "/health") {
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            response.result(http::status::method_not_allowed);
        else
            response.body() = "ok\n";
    } else if (target == "/metrics") {
        if (request.method() != http::verb::get) {
            response.result(http::status::method_not_allowed);
        } else {
            const MatchStore::Counts counts = context_.store.counts();
            response.set(http::field::content_type, METRICS_TYPE);
            response.body() = context_.metrics.text(counts.waiting, counts.rooms);
        }
    } else if (target == "/push") {
        if (request.method() != http::verb::post)
            response.result(http::status::method_not_allowed);
        else
            return push(request);
    } else if (target.substr(0, DECLINE_PREFIX.size()) == DECLINE_PREFIX) {
        if (request.method() != http::verb::post)
            response.result(http::status::method_not_allowed);
        else
            return decline(request);
    } else {
        response.result(http::status::not_found);
    }
    return response;
}

// The address pays for the request before the body is looked at, so malformed pushes count against
// its rate too. The token must be known before its own rate is charged, which keeps made-up tokens
// away from takePushToken(). A 202 means that the payload was queued, not that it was delivered.
HttpSession::Response HttpSession::push(const Request& request) {
    Response response(http::status::accepted, request.version());
    auto refuse = [&](http::status status, const char* why) {
        context_.metrics.push(ServerMetrics::REFUSED);
        ServerLog::write("push_refused", {{"address", address_}, {"reason", std::string(why)}});
        response.result(status);
        return response;
    };
    if (!context_.limits.takeRequest(address_))
        return refuse(http::status::too_many_requests, "address_rate");
    std::string token, payload;
    if (!PushShape::check(request.body(), token, payload))
        return refuse(http::status::bad_request, "shape");
    if (!context_.store.knowsPushToken(token))
        return refuse(http::status::forbidden, "unknown_token");
    if (!context_.limits.takePushToken(token))
        return refuse(http::status::too_many_requests, "token_rate");
    if (!context_.push.enqueue(std::move(payload)))
        return refuse(http::status::service_unavailable, "queue_full");
    context_.metrics.push(ServerMetrics::ACCEPTED);
    return response;
}

// Starts from 404 and turns to 202 only when the store has ended a waiting room, so a badly
// encoded, empty or unknown id gets the same answer. answer() has already matched the prefix,
// which keeps the substr in range.
HttpSession::Response HttpSession::decline(const Request& request) {
    Response response(http::status::not_found, request.version());
    if (!context_.limits.takeRequest(address_)) {
        response.result(http::status::too_many_requests);
        return response;
    }
    const std::string_view target(request.target().data(), request.target().size());
    std::string roomId;
    if (decodeSegment(target.substr(DECLINE_PREFIX.size()), roomId) && !roomId.empty() &&
        context_.store.decline(roomId)) {
        context_.metrics.declines.fetch_add(1);
        response.result(http::status::accepted);
    }
    return response;
}

void HttpSession::write(Response response) {
    // Sets the Content-Length from the body, so it must follow the last change to the body.
    response.prepare_payload();
    // async_write only refers to the message, so the callback shares ownership of it until the
    // write has ended.
    auto shared = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *shared,
                      [self = shared_from_this(), shared](const error_code& ec, std::size_t) {
                          if (ec || !shared->keep_alive()) {
                              self->close();
                              return;
                          }
                          self->read();
                      });
}

// Completes the handshake first, since a close code can only be sent over an open WebSocket.
// stream_ is moved away, so this session must do no more I/O; the callbacks alone keep ws alive
// from here.
void HttpSession::refuseUpgrade(Request request) {
    context_.metrics.drop(ServerMetrics::ADDRESS_LIMIT);
    ServerLog::write("limit", {{"limit", std::string("connections")}, {"address", address_}});
    auto ws = std::make_shared<websocket::stream<beast::tcp_stream>>(std::move(stream_));
    beast::get_lowest_layer(*ws).expires_after(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(context_.settings.closeGraceSeconds)));
    ws->async_accept(request, [ws](const error_code& ec) {
        if (ec) return;
        ws->async_close(websocket::close_reason(websocket::close_code::try_again_later,
                                                "too many connections from this address"),
                        [ws](const error_code&) {});
    });
}

// An over-limit connection was never counted, so giving back a place for it would lower the count
// of the address's other connections.
void HttpSession::release() {
    if (released_ || overLimit_) return;
    released_ = true;
    context_.limits.closeConnection(address_);
}

void HttpSession::close() {
    release();
    error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}
