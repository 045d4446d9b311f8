// RedisPublisher: the messages this node publishes to other nodes' channels, sent in order on a
// link of their own by a thread that takes whatever has piled up and pipelines it, so a relay
// never waits for Redis on its connection's strand. The queue is bounded: past its limit, or
// while the link is down, a message is dropped (messages between nodes are at most once; a link
// that fails ends the rooms anyway).
//
// Thread rules: publish() from any thread; open(), close(), start() and stop() from the store's
// keeper thread or its owner.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "server/RedisLink.h"

class RedisPublisher {
public:
    RedisPublisher() = default;
    ~RedisPublisher();
    RedisPublisher(const RedisPublisher&) = delete;
    RedisPublisher& operator=(const RedisPublisher&) = delete;

    void start();
    void stop();
    bool open(const std::string& host, int port, const std::string& password, double timeoutSeconds,
              std::string& error);
    void close();
    bool broken() const { return link_.broken(); }

    void publish(std::string channel, std::string message);

private:
    void run();

    RedisLink link_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool open_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
