/*
 * Sends push payloads on one background thread, either to an HTTP gateway or as files in a folder.
 * enqueue() fills a bounded queue under mutex_, run() takes payloads from it one at a time, and
 * deliver() chooses the way and repeats gateway attempts. changed_ wakes the thread for a new
 * payload and for a stop, which also cuts a retry delay short. start() splits the gateway address
 * before the thread exists, so post() can read the parts without a lock.
 */
#include "server/PushDelivery.h"

#include "server/RandomHex.h"
#include "server/ServerLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

constexpr std::chrono::seconds GATEWAY_TIMEOUT{5};

// After the scheme, host:8080/send gives host "host", port "8080" and target "/send". A bare host
// gets target "/" and port 80, or 443 for https. An empty host or port gives false; whether the
// port is a number is not checked here.
bool splitUrl(const std::string& url, std::string& scheme, std::string& host, std::string& port,
              std::string& target) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    scheme = url.substr(0, colon);
    if (scheme != "http" && scheme != "https") return false;
    const std::string rest = url.substr(colon + 3);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    target = slash == std::string::npos ? "/" : rest.substr(slash);
    const auto portColon = authority.rfind(':');
    if (portColon != std::string::npos && authority.find(']') == std::string::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    } else {
        host = authority;
        port = scheme == "https" ? "443" : "80";
    }
    return !host.empty() && !port.empty();
}

}  // namespace

PushDelivery::PushDelivery(const ServerSettings& settings, ServerMetrics& metrics)
    : settings_(settings), metrics_(metrics) {}

PushDelivery::~PushDelivery() {
    stop();
}

std::string PushDelivery::folder() const {
    return settings_.writableFolder() + "/" + PUSH_FOLDER_NAME;
}

bool PushDelivery::start(std::string& error) {
    if (usesGateway() && !splitUrl(settings_.pushGatewayUrl, scheme_, host_, port_, target_)) {
        error = "pushGatewayUrl must be an http:// or https:// address";
        return false;
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Waiting payloads are discarded and counted as failed, while one already taken by run() is
// counted there, so each accepted payload is counted once. A second call, such as the
// destructor's, finds an empty queue and no thread to join.
void PushDelivery::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (std::size_t i = 0; i < queue_.size(); ++i) metrics_.push(ServerMetrics::FAILED);
        queue_.clear();
    }
    // The mutex is released by now: the thread needs it to wake up, and joining while holding it
    // would never end.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Never waits for a delivery. false means the payload was not taken, because the queue is full or
// delivery is stopping; nothing is counted for it here.
bool PushDelivery::enqueue(std::string payload) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= static_cast<std::size_t>(settings_.pushQueueSize))
            return false;
        queue_.push_back(std::move(payload));
    }
    changed_.notify_one();
    return true;
}

void PushDelivery::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::string payload = std::move(queue_.front());
        queue_.pop_front();
        // The lock is released during the delivery, so enqueue() and stop() need not wait for the
        // network or the disk.
        lock.unlock();
        const bool delivered = deliver(payload);
        metrics_.push(delivered ? ServerMetrics::DELIVERED : ServerMetrics::FAILED);
        if (!delivered)
            ServerLog::write("push_failed",
                             {{"via", std::string(usesGateway() ? "gateway" : "folder")}});
        lock.lock();
    }
}

// Makes up to pushRetries + 1 attempts, each after a longer delay. With 2 retries and a delay of 3
// s it posts, waits 3 s, posts, waits 6 s and posts a last time. Later payloads wait meanwhile, as
// there is one thread.
bool PushDelivery::deliver(const std::string& payload) {
    if (!usesGateway()) return writeFile(payload);
    for (int attempt = 0; attempt <= settings_.pushRetries; ++attempt) {
        if (attempt > 0) {
            std::unique_lock lock(mutex_);
            const auto delay =
                std::chrono::duration<double>(settings_.pushRetryDelaySeconds * attempt);
            // enqueue() notifies the same condition, but only stopping_ ends this wait early. That
            // notification is not lost, because run() looks at the queue before it sleeps again.
            if (changed_.wait_for(lock, delay, [&] { return stopping_; })) return false;
        }
        const int status = post(payload);
        if (status >= 200 && status < 300) return true;
        // Only no answer (0), 429 and 5xx are tried again. Another status, such as 400 or 404,
        // would come back the same for the same payload.
        if (status != 0 && status != 429 && status < 500) return false;
    }
    return false;
}

// Blocks the delivery thread and opens a new connection for each attempt. Returns the HTTP status,
// or 0 when something threw on the way, for example in name lookup, connecting or the TLS
// handshake.
int PushDelivery::post(const std::string& payload) {
    try {
        net::io_context io;
        net::ip::tcp::resolver resolver(io);
        const auto endpoints = resolver.resolve(host_, port_);
        http::request<http::string_body> request(http::verb::post, target_, 11);
        request.set(http::field::host, host_);
        request.set(http::field::content_type, "application/json");
        request.set(http::field::authorization, "key=" + settings_.pushGatewayKey);
        request.body() = payload;
        // Sets Content-Length from the body, so it must follow the assignment of the body.
        request.prepare_payload();
        http::response<http::string_body> response;
        beast::flat_buffer buffer;
        if (scheme_ == "https") {
            net::ssl::context tls(net::ssl::context::tls_client);
            tls.set_default_verify_paths();
            tls.set_verify_mode(net::ssl::verify_peer);
            beast::ssl_stream<beast::tcp_stream> stream(io, tls);
            // The server name and the verification callback must be set before the handshake: the
            // first lets a server with several names choose its certificate, the second checks
            // that the certificate belongs to host_.
            SSL_set_tlsext_host_name(stream.native_handle(), host_.c_str());
            stream.set_verify_callback(net::ssl::host_name_verification(host_));
            beast::get_lowest_layer(stream).expires_after(GATEWAY_TIMEOUT);
            beast::get_lowest_layer(stream).connect(endpoints);
            stream.handshake(net::ssl::stream_base::client);
            http::write(stream, request);
            http::read(stream, buffer, response);
        } else {
            beast::tcp_stream stream(io);
            stream.expires_after(GATEWAY_TIMEOUT);
            stream.connect(endpoints);
            http::write(stream, request);
            http::read(stream, buffer, response);
        }
        return static_cast<int>(response.result_int());
    } catch (const std::exception&) {
        return 0;
    }
}

bool PushDelivery::writeFile(const std::string& payload) {
    const std::string dir = folder();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".json") ++files;
    }
    // ec is set here when the folder could not be opened, which also covers one that could not be
    // created. Only finished .json files count towards the limit; at the limit the new payload is
    // refused and the old files stay.
    if (ec || files >= static_cast<std::size_t>(settings_.maxPushFiles)) return false;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::string name = dir + "/" + std::to_string(millis) + "-" + RandomHex::make(8);
    const std::string temporary = name + ".tmp";
    // O_EXCL makes an existing name an error instead of overwriting it, and 0600 leaves the file
    // to its owner alone.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure. The data is synced before the rename, so a reader that
    // looks only for .json files finds whole payloads.
    const bool written =
        ::write(fd, payload.data(), payload.size()) == ssize_t(payload.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), (name + ".json").c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
