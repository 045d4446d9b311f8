/*
 * Sends a request over its own connection, reads the whole answer into memory and passes it to the
 * request's callback. send() checks the address and builds an HttpExchange, which then runs on the
 * network thread. HttpConnection takes it as far as the written request, onRead() or onFailed()
 * ends it, and both finish in respond().
 */
#include "engine/net/HttpClient.h"

#include "engine/net/HttpConnection.h"
#include "engine/net/NetworkThread.h"

#include <boost/beast/http/read.hpp>

namespace engine {

namespace http = boost::beast::http;

namespace {

// Answers the game reads whole are small; the cap keeps a bad server from filling memory.
constexpr std::uint64_t MAX_RESPONSE_BYTES = 32 * 1024 * 1024;

void respond(HttpRequest request, int code, std::string body, std::string error) {
    // Tested before the request is moved into the response. Without a callback the result is
    // simply dropped.
    if (!request.getResponseCallback()) return;
    NetworkThread::deliver(
        [response = HttpResponse(std::move(request), code, std::move(body), std::move(error))] {
            response.getHttpRequest().getResponseCallback()(response);
        });
}

class HttpExchange final : public HttpConnection {
public:
    // The base is built first and reads request by reference, so request_ can only take it over
    // afterwards. url is copied rather than moved because makeRequestFor() reads it within the
    // same argument list.
    HttpExchange(boost::asio::io_context& context, Url url, HttpRequest request,
                 NetworkOptions options)
        : HttpConnection(context, url, makeRequestFor(url, request), std::move(options)),
          request_(std::move(request)) {
        // A larger body makes the read fail with body_limit, which describe() words as "response
        // too large".
        parser_.body_limit(MAX_RESPONSE_BYTES);
    }

    void run() { start(); }

private:
    static Request makeRequestFor(const Url& url, const HttpRequest& request) {
        // Every type other than POST is sent as GET.
        const http::verb method = request.getRequestType() == HttpRequest::Type::POST
                                      ? http::verb::post
                                      : http::verb::get;
        return makeRequest(method, url, request.getHeaders(), request.getRequestData());
    }

    void onRequestSent() override {
        withStream([this](auto& stream) {
            // buffer_ and parser_ are members because the read goes on using them after this
            // function has returned.
            http::async_read(stream, buffer_, parser_,
                             [self = self<HttpExchange>()](const ErrorCode& ec, std::size_t) {
                                 self->onRead(ec);
                             });
        });
    }

    void onRead(const ErrorCode& ec) {
        disarmDeadline();
        closeSocket();
        if (ec) {
            onFailed(describe(ec));
            return;
        }
        const int status = static_cast<int>(parser_.get().result_int());
        // A 204 gives an empty error; a 404 gives "HTTP 404" and still delivers its body.
        std::string error = status >= 200 && status < 300 ? "" : "HTTP " + std::to_string(status);
        // request_ is given away here and in onFailed(), so an exchange must respond only once.
        respond(std::move(request_), status, std::move(parser_.get().body()), std::move(error));
    }

    // Failures to connect, handshake, write or read all end here, with code 0 and an empty body.
    void onFailed(const std::string& message) override {
        disarmDeadline();
        closeSocket();
        respond(std::move(request_), 0, "", message);
    }

    HttpRequest request_;
    http::response_parser<http::string_body> parser_;
};

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

void HttpClient::send(const HttpRequest& request) {
    const std::optional<Url> url = Url::parse(request.getUrl());
    if (!url || url->scheme == "ws") {
        respond(request, 0, "", "bad address");
        return;
    }
    NetworkOptions options = NetworkOptions::fromSettings();
    // Zero or a negative timeout keeps the one from the settings.
    if (request.getTimeout() > 0)
        options.requestTimeout =
            NetworkOptions::seconds(request.getTimeout(), NetworkOptions::DEFAULT_REQUEST_TIMEOUT);
    auto exchange =
        std::make_shared<HttpExchange>(NetworkThread::context(), *url, request, std::move(options));
    // The exchange is only built on the calling thread; its I/O has to start on the network
    // thread.
    NetworkThread::post([exchange] { exchange->run(); });
}

}  // namespace engine
