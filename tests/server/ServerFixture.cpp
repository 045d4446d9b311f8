/*
 * Runs a MatchServer inside the test process, sends it HTTP requests over loopback and pumps the
 * process-wide main thread queue. The constructor fills in settings, which a test may change until
 * start() builds the server from them; url(), post(), get() and metric() need that server to
 * exist. Queued work runs on the thread that calls drainUntil() or drainFor().
 */
#include "tests/server/ServerFixture.h"

#include "engine/base/MainThreadQueue.h"
#include "server/ServerLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <sstream>
#include <thread>

namespace servertest {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

ServerFixture::ServerFixture() {
    ServerLog::setEnabled(false);
    // Port 0 leaves the choice to the system, so url() and the requests ask the server for its
    // real port.
    settings.port = 0;
    settings.threads = 2;
    settings.secret = SECRET;
    settings.dataFolder = folder.path();
    settings.pairingSweepSeconds = 0.05;
    settings.pingIntervalSeconds = 0.3;
    settings.pongWaitSeconds = 1.0;
    settings.closeGraceSeconds = 1.0;
    settings.pushRetryDelaySeconds = 0.05;
    engine::MainThreadQueue::getInstance().clear();
}

ServerFixture::~ServerFixture() {
    // The server goes first, so that anything it queues while shutting down is cleared too and
    // cannot reach the next test.
    server.reset();
    engine::MainThreadQueue::getInstance().clear();
    ServerLog::setEnabled(true);
}

void ServerFixture::start() {
    server = std::make_unique<MatchServer>(settings);
    std::string error;
    // A failed assertion returns from start() only; the calling test carries on unless it checks
    // for the failure.
    ASSERT_TRUE(server->start(error)) << error;
}

std::string ServerFixture::url() const {
    return "ws://127.0.0.1:" + std::to_string(server->port());
}

// Sends one request on its own connection and blocks for the reply. Any exception, such as a
// refused connection, becomes a default HttpAnswer instead of failing the test here.
HttpAnswer httpRequest(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body) {
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(WAIT_LIMIT);
        stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        const http::verb verb = http::string_to_verb(method);
        http::request<http::string_body> req(verb, target, 11);
        req.set(http::field::host, "127.0.0.1");
        if (verb == http::verb::post)
            req.set(http::field::content_type, "application/json; charset=utf-8");
        req.body() = body;
        // Sets Content-Length from the body, so it must come after the body is assigned.
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return {static_cast<int>(response.result_int()), response.body()};
    } catch (const std::exception&) {
        return {};
    }
}

long long metricIn(const std::string& metrics, const std::string& sample) {
    std::istringstream lines(metrics);
    std::string line;
    // The added space makes the name match whole: "hits" finds "hits 7" and gives 7, but passes
    // over "hits_total 9". With no match the result is -1, also when the request failed and the
    // text is empty.
    while (std::getline(lines, line))
        if (line.rfind(sample + " ", 0) == 0) return std::stoll(line.substr(sample.size() + 1));
    return -1;
}

std::vector<std::uint16_t> freePorts(std::size_t count) {
    boost::asio::io_context io;
    // Each acceptor stays open until the function returns, so the system cannot hand out the same
    // port twice in one call.
    std::vector<std::unique_ptr<tcp::acceptor>> held;
    std::vector<std::uint16_t> ports;
    while (ports.size() < count) {
        held.push_back(std::make_unique<tcp::acceptor>(
            io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)));
        ports.push_back(held.back()->local_endpoint().port());
    }
    return ports;
}

HttpAnswer postTo(std::uint16_t port, const std::string& target, const std::string& body) {
    return httpRequest(port, "POST", target, body);
}

HttpAnswer ServerFixture::post(const std::string& target, const std::string& body) {
    return httpRequest(server->port(), "POST", target, body);
}

HttpAnswer ServerFixture::get(const std::string& target) {
    return httpRequest(server->port(), "GET", target);
}

long long ServerFixture::metric(const std::string& sample) {
    return metricIn(get("/metrics").body, sample);
}

bool drainUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (true) {
        engine::MainThreadQueue::getInstance().drain();
        // Checked after a drain and before the deadline, so work that has just run counts even
        // when time is up.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void drainFor(std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace servertest
