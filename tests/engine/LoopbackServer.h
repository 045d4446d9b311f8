// LoopbackServer: a real TCP server on 127.0.0.1 for the network tests. The OS picks the port; each
// accepted connection is handed, one at a time, to the test's handler on the server's own thread,
// which talks to it with plain blocking Asio and Beast calls.
//
// Promises: the destructor unblocks a handler stuck in a read or write and joins the thread, so a
// test that fails never hangs. Every wait is bounded.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace enginetest {

using boost::asio::ip::tcp;
namespace http = boost::beast::http;

// The longest any test waits for something to happen.
inline constexpr std::chrono::seconds WAIT_LIMIT{20};

class LoopbackServer {
public:
    using Handler = std::function<void(tcp::socket&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& scheme, const std::string& target = "/") const;
    // Waits until count connections have been handled completely; false after WAIT_LIMIT.
    bool waitForHandled(int count);

private:
    void run();

    boost::asio::io_context context_;
    tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    int listenFd_ = -1;
    Handler handler_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int handled_ = 0;
    int activeFd_ = -1;
    bool stopping_ = false;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses every connection for as long as this lives: bound, but never
// listening.
struct RefusingPort {
    boost::asio::io_context context;
    tcp::socket socket{context};

    RefusingPort() {
        socket.open(tcp::v4());
        socket.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    }
    std::string url(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(socket.local_endpoint().port()) + "/";
    }
};

// Reads one HTTP request; throws when the stream does not carry one.
template <class Stream>
http::request<http::string_body> readRequest(Stream& stream) {
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(stream, buffer, request);
    return request;
}

template <class Stream>
void writeResponse(Stream& stream, http::status status, const std::string& body) {
    http::response<http::string_body> response(status, 11);
    response.body() = body;
    response.prepare_payload();
    http::write(stream, response);
}

// Blocks until the peer closes its side, or the server is destroyed: a server that never answers.
void waitForPeerToClose(tcp::socket& socket);

// Waits, with short sleeps, until done() holds or WAIT_LIMIT passes; returns done().
bool waitUntil(const std::function<bool()>& done);

// Drains the main-thread queue until done() holds, with short sleeps between drains, for at most
// WAIT_LIMIT; returns done().
bool drainUntil(const std::function<bool()>& done);

// Waits until every result the network thread has queued so far has been drained: a marker sent
// through the I/O thread arrives after all of them. False after WAIT_LIMIT.
bool drainNetworkResults();

}  // namespace enginetest
