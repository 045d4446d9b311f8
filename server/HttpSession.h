// HttpSession: a fresh TCP connection on the server's port. It reads HTTP requests; a WebSocket
// upgrade on "/" becomes a PlayerSession, and the plain requests are answered here:
// POST /push, POST /decline/<room id>, GET /health and GET /metrics.
//
// Promises: a request must arrive within the HTTP timeout, with headers of at most 8 KiB and a
// body of at most maxPushBytes (else 413); pushes and declines are rate-limited per address
// (429). A decline answers 202 for a waiting invite room and 404 for every other id, whether
// wrong, expired or already joined. An address over its connection cap gets 503, or for an
// upgrade the close code 1013.
//
// Thread rules: runs on the connection's strand.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

struct ServerContext;

class HttpSession final : public std::enable_shared_from_this<HttpSession> {
public:
    // overLimit: the address already has its most connections; this one is only told so.
    HttpSession(boost::asio::ip::tcp::socket socket, std::string address, bool overLimit,
                ServerContext& context);

    void start();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void read();
    void handle(Request request);
    Response answer(const Request& request);
    Response push(const Request& request);
    Response decline(const Request& request);
    void write(Response response);
    void refuseUpgrade(Request request);
    void close();
    // Gives the address its connection back, once; the upgrade hands it on to the player.
    void release();

    boost::beast::tcp_stream stream_;
    ServerContext& context_;
    const std::string address_;
    const bool overLimit_;
    bool released_ = false;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};
