// RedisPublisher: the messages this node publishes to other nodes' channels, sent in order on a
// link of their own by a thread that takes whatever has piled up and pipelines it, so a relay
// never waits for Redis on its connection's strand. The queue is bounded: while the link is down a
// message is dropped (a link that fails ends the rooms anyway); past its limit the message is
// dropped too and the publisher counts as broken until it is opened again, so that the rooms whose
// relays it could not carry end instead of waiting for a word that never comes.
//
// Thread rules: publish() from any thread; open(), close(), start() and stop() from the store's
// keeper thread or its owner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "server/RedisLink.h"

class RedisPublisher {
public:
    // Enough for every player of a busy node to have a few relays in flight.
    static constexpr std::size_t MAX_QUEUED = 100'000;

    explicit RedisPublisher(std::size_t maxQueued = MAX_QUEUED) : maxQueued_(maxQueued) {}
    ~RedisPublisher();
    RedisPublisher(const RedisPublisher&) = delete;
    RedisPublisher& operator=(const RedisPublisher&) = delete;

    void start();
    void stop();
    bool open(const std::string& host, int port, const std::string& password, double timeoutSeconds,
              std::string& error);
    void close();
    bool broken() const { return link_.broken() || overflowed_.load(); }
    bool overflowed() const { return overflowed_.load(); }

    void publish(std::string channel, std::string message);

private:
    void run();

    const std::size_t maxQueued_;
    RedisLink link_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool open_ = false;
    bool stopping_ = false;
    std::atomic<bool> overflowed_{false};
    std::thread thread_;
};
