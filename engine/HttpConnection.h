// HttpConnection: one HTTP exchange on the I/O thread, up to the point where the response is read —
// connect within the connect timeout, the TLS handshake for https (peers verified against the
// system's store plus the configured CA file, host name checked), and the request written, all
// within the request timeout. HttpClient and Downloader each read the response their own way.
//
// Promises: exactly one of onRequestSent() and onFailed() follows start(). Redirects are answers
// like any other; nothing here follows them.
//
// Thread rules: the I/O thread only, like NetSession.
#pragma once

#include "engine/net/NetSession.h"
#include "engine/net/NetworkOptions.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

class HttpConnection : public NetSession {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    // The request as it goes on the wire: Host and the caller's "Name: value" lines (skipping any
    // that would not be a well-formed header), the body with its Content-Length, and
    // "Connection: close" since every exchange has its own connection.
    static Request makeRequest(boost::beast::http::verb method, const Url& url,
                               const std::vector<std::string>& headers, std::string body);

protected:
    HttpConnection(boost::asio::io_context& context, Url url, Request request,
                   NetworkOptions options);

    void start();
    virtual void onRequestSent() = 0;
    virtual void onFailed(const std::string& message) = 0;

    // Calls f with the stream the response comes on: the TLS stream for https, else the socket.
    template <class F>
    void withStream(F&& f) {
        if (tls_) {
            f(*tls_);
        } else {
            f(socket_);
        }
    }
    // Adds the texts of HTTP parsing errors to NetSession's.
    std::string describe(const ErrorCode& ec) const;

    const Url url_;
    const NetworkOptions options_;
    boost::beast::flat_buffer buffer_;

private:
    void onConnected();
    void sendRequest();

    Request request_;
    std::optional<boost::asio::ssl::context> tlsContext_;
    std::optional<boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>> tls_;
};

}  // namespace engine
