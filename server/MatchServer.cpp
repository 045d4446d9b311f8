/*
 * Runs the server from the listening socket to an orderly shutdown. start() resolves the secret,
 * opens the port, starts push and store, and runs io_ on a pool of threads. accept() makes an
 * HttpSession of each new connection and hands it context_, through which the sessions reach the
 * server's parts, while a timer logs counts and sweeps the address limits. stop() lets the players
 * leave before it ends the threads; it joins them, so it must not be called from one of them.
 */
#include "server/MatchServer.h"

#include "server/HttpSession.h"
#include "server/PlayerSession.h"
#include "server/ServerLog.h"

#include <boost/asio/strand.hpp>

#include <chrono>

namespace net = boost::asio;
using boost::system::error_code;
using net::ip::tcp;

namespace {

// How long a stopping server waits for its players' closing handshakes.
constexpr std::chrono::seconds DRAIN_LIMIT{3};

const char* sourceName(ServerSecret::Source source) {
    switch (source) {
        case ServerSecret::Source::SETTING:
            return "setting";
        case ServerSecret::Source::FILE:
            return "file";
        case ServerSecret::Source::GENERATED:
            return "generated";
    }
    return "";
}

}  // namespace

// An empty redisHost picks the memory store, any other value the Redis one. Exactly one of the two
// pointers is set, and store_ refers to what it owns.
MatchServer::MatchServer(ServerSettings settings)
    : settings_(std::move(settings)),
      acceptor_(net::make_strand(io_)),
      statsTimer_(io_),
      limits_(settings_),
      localStore_(settings_.redisHost.empty() ? std::make_unique<LocalMatchStore>(io_, settings_)
                                              : nullptr),
      redisStore_(settings_.redisHost.empty() ? nullptr
                                              : std::make_unique<RedisMatchStore>(settings_)),
      store_(localStore_ ? static_cast<MatchStore&>(*localStore_) : *redisStore_),
      push_(settings_, metrics_),
      context_{settings_, secret_, store_, limits_, metrics_, push_} {}

MatchServer::~MatchServer() {
    stop();
}

// On failure error says why and running_ stays false, so a later stop() does nothing.
bool MatchServer::start(std::string& error) {
    if (!secret_.resolve(settings_, error)) return false;
    error_code ec;
    const auto address = net::ip::make_address(settings_.listen, ec);
    if (ec) {
        error = "listen must be an IP address: " + settings_.listen;
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings_.port));
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec still holds the first failure at the
    // check below.
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + settings_.listen + ":" + std::to_string(settings_.port) +
                ": " + ec.message();
        return false;
    }
    if (!push_.start(error)) return false;
    // Asked of the socket, because with a port setting of 0 the system chooses the port.
    port_ = acceptor_.local_endpoint().port();
    // Keeps io_.run() from returning while there is nothing to do.
    work_.emplace(io_.get_executor());
    store_.start();
    accept();
    armStats();
    // hardware_concurrency() may return 0, so at least one thread is assumed. With threads set to
    // 0, a machine reporting 8 gets 8 threads.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = settings_.threads > 0 ? static_cast<unsigned>(settings_.threads) : cores;
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { io_.run(); });
    running_ = true;
    ServerLog::write("start",
                     {{"listen", settings_.listen},
                      {"port", static_cast<long long>(port_)},
                      {"threads", static_cast<long long>(count)},
                      {"store", std::string(redisStore_ ? "redis" : "memory")},
                      {"node", redisStore_ ? redisStore_->node() : std::string()},
                      {"secret", std::string(sourceName(secret_.source()))},
                      {"push", push_.usesGateway() ? std::string("gateway") : push_.folder()}});
    return true;
}

void MatchServer::accept() {
    // Each socket gets a strand of its own, so the callbacks of one connection do not run at the
    // same time although several threads run io_.
    acceptor_.async_accept(net::make_strand(io_), [this](const error_code& ec, tcp::socket socket) {
        if (ec) {
            if (ec != net::error::operation_aborted && acceptor_.is_open()) accept();
            return;
        }
        error_code peerError;
        // Fails when the peer has already gone; the socket is then dropped before a place is
        // counted for it.
        const auto peer = socket.remote_endpoint(peerError);
        if (!peerError) {
            socket.set_option(tcp::no_delay(true), peerError);
            const std::string address = peer.address().to_string();
            // A connection over the cap still gets a session, which tells the client so. A place
            // taken here is given back or handed on by HttpSession.
            const bool allowed = limits_.openConnection(address);
            std::make_shared<HttpSession>(std::move(socket), address, !allowed, context_)->start();
        }
        accept();
    });
}

void MatchServer::armStats() {
    statsTimer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(settings_.statsIntervalSeconds)));
    statsTimer_.async_wait([this](const error_code& ec) {
        if (ec) return;
        logCounts("counts");
        limits_.sweep();
        // Armed only after the work is done, so two runs do not overlap.
        armStats();
    });
}

void MatchServer::logCounts(const char* event) {
    const MatchStore::Counts counts = store_.counts();
    ServerLog::write(event, {{"connections", static_cast<long long>(metrics_.connections.load())},
                             {"waiting", static_cast<long long>(counts.waiting)},
                             {"rooms", static_cast<long long>(counts.rooms)}});
}

void MatchServer::stop() {
    if (!running_) return;
    running_ = false;
    // An acceptor must not be used from several threads at once, so it is closed on its own
    // strand.
    net::post(acceptor_.get_executor(), [this] {
        error_code ignored;
        acceptor_.close(ignored);
        statsTimer_.cancel();
    });
    std::vector<std::shared_ptr<PlayerSession>> open;
    {
        std::lock_guard lock(context_.sessionsMutex);
        // Set under the same lock as the copying of the sessions, so code that takes sessionsMutex
        // later finds the flag set.
        context_.stopping = true;
        for (auto& [key, weak] : context_.sessions)
            if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    // Called without the lock, so a session may take sessionsMutex in turn without a deadlock.
    for (auto& session : open) session->goAway();
    // These owning pointers would otherwise keep the sessions alive through the whole wait below.
    open.clear();
    const auto deadline = std::chrono::steady_clock::now() + DRAIN_LIMIT;
    // Looks every 10 ms until the sessions are gone or 3 seconds have passed. Plain HTTP
    // connections are not waited for, as HttpSession does not enter itself in context_.sessions.
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(context_.sessionsMutex);
            if (context_.sessions.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    logCounts("stop");
    store_.stop();
    push_.stop();
    work_.reset();
    // Makes run() return even with operations pending, such as a read on an idle HTTP connection,
    // which the joins would otherwise wait for.
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}
