// PlayerSession: one player's WebSocket connection. It greets with "authenticate", takes the
// "auth" and one request ("quick_match", "invite_match", "join_match"), passes them to the
// match store, and relays the player's in-game messages ("m") to the partner of its room.
//
// Promises:
// - Nothing but "auth" is taken before authentication, which must come within the auth timeout.
// - A request with another connection's token or another client id gets an "err" and changes
//   nothing. A relay goes only to the partner named by the room; any other "to" is dropped.
// - Over a limit the connection closes with the code that says why: 1009 a message too big, 1007
//   bad UTF-8, 1003 a binary message, 1008 a policy limit (rate, nesting, queue, timeouts, failed
//   authentications), 1013 too many connections from the address, 1001 when the server stops.
// - A peer that answers no ping within the pong wait, or lets more than the queue limit of
//   replies pile up, is dropped; its room ends for the partner.
//
// Thread rules: all of its work runs on its own strand; the PlayerChannel calls post to it.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "server/PlayerChannel.h"
#include "server/TokenBucket.h"

struct ServerContext;

class PlayerSession final : public PlayerChannel,
                            public std::enable_shared_from_this<PlayerSession> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    PlayerSession(boost::asio::ip::tcp::socket socket, std::string address, ServerContext& context);
    ~PlayerSession() override;

    void start(Request request);
    // The server is stopping: close with "going away".
    void goAway();

    void deliver(std::string text) override;
    void roomConnected(std::string announcement, std::weak_ptr<PlayerChannel> partner,
                       std::string partnerClientId) override;
    void roomEnded(std::string reply) override;
    void replaced() override;

private:
    enum class Phase { GREETING, AUTHENTICATING, AUTHENTICATED };

    void read();
    void received();
    void handle(const std::string& text);
    void handleAuth(const rapidjson::Value& message);
    void handleRequest(const std::string& kind, const rapidjson::Value& message);
    void handleRelay(const rapidjson::Value& message);
    void reply(std::string text);
    void error(const char* code);
    void writeNext();
    void closeWith(boost::beast::websocket::close_code code, const char* reason);
    void ping();
    void finish();
    void armPing();

    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    ServerContext& context_;
    const std::string address_;
    boost::beast::flat_buffer buffer_;
    std::vector<std::string> queue_;  // waiting to be written; an empty one costs nothing
    std::string inFlight_;            // the one being written
    boost::asio::steady_timer pingTimer_;
    boost::asio::steady_timer deadline_;
    TokenBucket rate_;
    Phase phase_ = Phase::GREETING;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool pingOutstanding_ = false;
    bool requested_ = false;
    std::string clientId_;
    std::string token_;
    std::string playerJson_;
    std::weak_ptr<PlayerChannel> partner_;
    std::string partnerClientId_;
    boost::beast::websocket::close_reason closeReason_;
};
