/*
 * Builds an HTTP request and carries it to the server, leaving the answer to the subclass. Control
 * runs from start() through onConnected(), with a TLS handshake if the address is secure, to
 * sendRequest() and then onRequestSent(). Each step is begun by the completion handler of the one
 * before, and an error at any step goes to onFailed() and ends the chain.
 */
#include "engine/net/HttpConnection.h"

#include "engine/base/Log.h"

#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/version.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <string_view>

namespace engine {

namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;

namespace {

constexpr const char* USER_AGENT = "wordchain-engine";

// Strips spaces and tabs only. Other control characters stay in the text, so isFieldValue() still
// gets to see them.
std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A header name is an RFC 9110 token; anything else would make the request malformed.
bool isToken(const std::string& name) {
    static constexpr std::string_view SYMBOLS = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               SYMBOLS.find(c) != std::string_view::npos;
    });
}

// Control characters other than a tab could end the line and start a header of their own.
bool isFieldValue(const std::string& value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

}  // namespace

HttpConnection::Request HttpConnection::makeRequest(http::verb method, const Url& url,
                                                    const std::vector<std::string>& headers,
                                                    std::string body) {
    // 11 is Beast's notation for HTTP/1.1.
    Request request(method, url.target, 11);
    request.set(http::field::host, url.hostHeader());
    request.set(http::field::user_agent, USER_AGENT);
    request.set(http::field::connection, "close");
    for (const std::string& line : headers) {
        // Only the first colon splits: "X-Time: 10:30" gives the name "X-Time" and the value
        // "10:30". A line without a colon gets an empty name, which isToken() refuses.
        const std::size_t colon = line.find(':');
        const std::string name = colon == std::string::npos ? "" : trim(line.substr(0, colon));
        const std::string value = colon == std::string::npos ? "" : trim(line.substr(colon + 1));
        if (!isToken(name) || !isFieldValue(value)) {
            // The line itself stays out of the log: header values often carry credentials.
            log("HttpClient: a header line is not \"Name: value\"; left out");
            continue;
        }
        // set() replaces a field of the same name, ignoring case. A caller's line can therefore
        // override the User-Agent above, and of two lines with one name the last wins.
        request.set(name, value);
    }
    if (!body.empty() || method == http::verb::post) request.body() = std::move(body);
    // Has to follow the body, whose size becomes the Content-Length. An empty POST gets a length
    // of 0, while a GET without a body gets none.
    request.prepare_payload();
    return request;
}

HttpConnection::HttpConnection(boost::asio::io_context& context, Url url, Request request,
                               NetworkOptions options)
    : NetSession(context),
      url_(std::move(url)),
      options_(std::move(options)),
      request_(std::move(request)) {}

void HttpConnection::start() {
    connect(url_, options_.connectTimeout, [self = self<HttpConnection>()](const ErrorCode& ec) {
        if (ec) {
            self->onFailed(self->describe(ec));
            return;
        }
        self->onConnected();
    });
}

void HttpConnection::onConnected() {
    // One deadline covers the handshake, the write and the subclass's reading of the answer, until
    // the subclass disarms it. Connecting had its own limit, so an exchange can last as long as
    // both together.
    armDeadline(options_.requestTimeout);
    if (!url_.isSecure()) {
        sendRequest();
        return;
    }
    ErrorCode ec;
    tlsContext_.emplace(ssl::context::tls_client);
    tlsContext_->set_default_verify_paths(ec);
    // The configured file adds to the system's certificates and does not replace them.
    if (!ec && !options_.caFile.empty()) tlsContext_->load_verify_file(options_.caFile, ec);
    if (ec) {
        onFailed("TLS: cannot load trusted certificates: " + ec.message());
        return;
    }
    tlsContext_->set_verify_mode(ssl::verify_peer);
    // From here on withStream() picks the TLS stream. It refers to socket_ and does not own it, so
    // closing socket_ ends the TLS traffic too.
    tls_.emplace(socket_, *tlsContext_);
    // verify_peer alone accepts a valid certificate for any host; this callback ties it to the
    // host asked for. It must be set before the handshake starts.
    tls_->set_verify_callback(ssl::host_name_verification(url_.host));
    // Servers that host several names pick the certificate by the name sent here; an address
    // literal is not a name and must not be sent.
    ErrorCode notAnAddress;
    // An error is the normal outcome for a host name: "example.com" does not parse as an address,
    // so the name is sent.
    boost::asio::ip::make_address(url_.host, notAnAddress);
    if (notAnAddress) SSL_set_tlsext_host_name(tls_->native_handle(), url_.host.c_str());
    tls_->async_handshake(ssl::stream_base::client,
                          [self = self<HttpConnection>()](const ErrorCode& ec) {
                              if (ec) {
                                  self->onFailed(self->describe(ec));
                                  return;
                              }
                              self->sendRequest();
                          });
}

void HttpConnection::sendRequest() {
    withStream([this](auto& stream) {
        // The write refers to request_ until it completes, which is why the request is a member.
        http::async_write(stream, request_,
                          [self = self<HttpConnection>()](const ErrorCode& ec, std::size_t) {
                              if (ec) {
                                  self->onFailed(self->describe(ec));
                                  return;
                              }
                              self->onRequestSent();
                          });
    });
}

std::string HttpConnection::describe(const ErrorCode& ec) const {
    // Comes first because an operation ended by the deadline also carries an ordinary error code,
    // which would hide the timeout.
    if (timedOut()) return NetSession::describe(ec);
    if (ec == http::error::end_of_stream) return "connection closed without a response";
    if (ec == http::error::partial_message) return "response cut short";
    if (ec == http::error::body_limit) return "response too large";
    // bad_version only serves to fetch the category shared by Beast's HTTP errors. The errors with
    // their own text must be tested before this.
    if (ec.category() == http::make_error_code(http::error::bad_version).category())
        return "malformed response: " + ec.message();
    return NetSession::describe(ec);
}

}  // namespace engine
