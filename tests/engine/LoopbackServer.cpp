/*
 * A worker thread loops over accept, handler and bookkeeping, while the test thread can wait for
 * the count of finished connections. One mutex guards the count, the stop flag and the active
 * descriptor. The free functions poll with short sleeps, and the draining ones run queued work on
 * the thread that calls them.
 */
#include "LoopbackServer.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/net/NetworkThread.h"

#include <boost/asio/read.hpp>
#include <boost/system/system_error.hpp>

#include <sys/socket.h>

namespace enginetest {

namespace {

constexpr std::chrono::milliseconds PAUSE{2};

}  // namespace

LoopbackServer::LoopbackServer(Handler handler)
    : acceptor_(context_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
      handler_(std::move(handler)) {
    port_ = acceptor_.local_endpoint().port();
    listenFd_ = acceptor_.native_handle();
    // Started last, because run() uses the acceptor and the handler at once.
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    {
        // run() publishes activeFd_ under this same lock. Either the connection is visible here
        // and gets shut down, or run() sees stopping_ and returns before calling the handler.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // shutdown() on the descriptors is what wakes a thread blocked in accept() or recv().
        ::shutdown(listenFd_, SHUT_RDWR);
        if (activeFd_ >= 0) ::shutdown(activeFd_, SHUT_RDWR);
    }
    // Joined outside the lock, which run() needs in order to finish.
    thread_.join();
}

std::string LoopbackServer::url(const std::string& scheme, const std::string& target) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + target;
}

bool LoopbackServer::waitForHandled(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, WAIT_LIMIT, [&] { return handled_ >= count; });
}

void LoopbackServer::run() {
    for (;;) {
        tcp::socket socket(context_);
        boost::system::error_code ec;
        acceptor_.accept(socket, ec);
        {
            std::lock_guard lock(mutex_);
            if (ec || stopping_) return;
            activeFd_ = socket.native_handle();
        }
        // A handler's blocking calls throw when the client goes away; for the server that only
        // ends this connection.
        try {
            handler_(socket);
        } catch (const boost::system::system_error&) {
        }
        {
            std::lock_guard lock(mutex_);
            // Cleared before the socket closes at the end of the round, so the destructor cannot
            // shut down a descriptor number that has since been reused.
            activeFd_ = -1;
            ++handled_;
        }
        changed_.notify_all();
    }
}

void waitForPeerToClose(tcp::socket& socket) {
    char byte;
    boost::system::error_code ec;
    while (!ec) boost::asio::read(socket, boost::asio::buffer(&byte, 1), ec);
}

bool waitUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(PAUSE);
    }
    return true;
}

bool drainUntil(const std::function<bool()>& done) {
    return waitUntil([&] {
        engine::MainThreadQueue::getInstance().drain();
        return done();
    });
}

bool drainNetworkResults() {
    // Shared, because after a timeout the marker may still arrive when this function has returned.
    auto arrived = std::make_shared<bool>(false);
    engine::NetworkThread::post(
        [arrived] { engine::NetworkThread::deliver([arrived] { *arrived = true; }); });
    return drainUntil([&] { return *arrived; });
}

}  // namespace enginetest
