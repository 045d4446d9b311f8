// MatchServer: the whole match server on one port — the acceptor, the io_context and its
// threads, the store, the limits, the metrics and the push delivery. The executable runs one;
// tests and the benchmark run one inside their own process on an ephemeral port.
//
// Promises: the state players share is in this process, or in Redis when redisHost is set (one
// node of several). start() resolves the secret, binds the address (port 0: the system picks one)
// and serves until stop(). stop() stops accepting, closes every player's connection with "going
// away" (1001), waits at most a few seconds for them, and returns with every thread joined.
// A log line marks the start, the stop, and every statsInterval the counts of connections,
// waiting players and rooms.
//
// Thread rules: start(), stop() and the destructor from one owning thread; port() and metrics()
// from any.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/AddressLimits.h"
#include "server/LocalMatchStore.h"
#include "server/PushDelivery.h"
#include "server/RedisMatchStore.h"
#include "server/ServerContext.h"
#include "server/ServerMetrics.h"
#include "server/ServerSecret.h"
#include "server/ServerSettings.h"

class MatchServer {
public:
    explicit MatchServer(ServerSettings settings);
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    bool start(std::string& error);
    void stop();
    std::uint16_t port() const { return port_; }
    const ServerMetrics& metrics() const { return metrics_; }

private:
    void accept();
    void armStats();
    void logCounts(const char* event);

    const ServerSettings settings_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer statsTimer_;
    ServerSecret secret_;
    ServerMetrics metrics_;
    AddressLimits limits_;
    // One of the two: the shared store when Redis is set, else the in-process one.
    std::unique_ptr<LocalMatchStore> localStore_;
    std::unique_ptr<RedisMatchStore> redisStore_;
    MatchStore& store_;
    PushDelivery push_;
    ServerContext context_;
    std::vector<std::thread> threads_;
    std::uint16_t port_ = 0;
    bool running_ = false;
};
