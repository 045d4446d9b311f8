#include "server/RedisPublisher.h"

#include <vector>

namespace {

// Enough for every player of a busy node to have a few relays in flight.
constexpr std::size_t MAX_QUEUED = 100'000;
// One pipeline of at most this many, so that a long queue does not hold a huge buffer.
constexpr std::size_t MAX_BATCH = 1'000;

}  // namespace

RedisPublisher::~RedisPublisher() {
    stop();
}

void RedisPublisher::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void RedisPublisher::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    close();
}

bool RedisPublisher::open(const std::string& host, int port, const std::string& password,
                          double timeoutSeconds, std::string& error) {
    if (!link_.open(host, port, password, timeoutSeconds, error)) return false;
    std::lock_guard lock(mutex_);
    open_ = true;
    return true;
}

void RedisPublisher::close() {
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        queue_.clear();
    }
    link_.close();
}

void RedisPublisher::publish(std::string channel, std::string message) {
    {
        std::lock_guard lock(mutex_);
        if (!open_ || queue_.size() >= MAX_QUEUED) return;
        queue_.emplace_back(std::move(channel), std::move(message));
    }
    wake_.notify_one();
}

void RedisPublisher::run() {
    std::vector<RedisLink::Command> batch;
    std::vector<RedisLink::Reply> replies;
    for (;;) {
        batch.clear();
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            while (!queue_.empty() && batch.size() < MAX_BATCH) {
                auto& [channel, message] = queue_.front();
                batch.push_back({"PUBLISH", std::move(channel), std::move(message)});
                queue_.pop_front();
            }
        }
        // On a failure the keeper sees the broken link, ends the rooms and closes this.
        link_.pipeline(batch, replies);
    }
}
