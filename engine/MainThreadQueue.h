// MainThreadQueue: the one way work done on another thread (network I/O, image decoding, host
// callbacks) reaches game code. Any thread may post; only the main thread drains, once a frame,
// in arrival order. Functions posted while a drain runs wait for the next drain.
//
// Thread rules: post() and size() are safe from any thread; drain(), clear() and close() belong to
// the main thread. After close(), posts are dropped, so nothing runs once the engine has ended.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> fn);
    // Runs every function queued before the call; returns how many ran.
    std::size_t drain();
    void clear();
    // Drops everything queued and every later post; open() accepts posts again.
    void close();
    void open();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool closed_ = false;
};

// Queues fn to run on the main thread before the next frame.
inline void performInMainThread(std::function<void()> fn) {
    MainThreadQueue::getInstance().post(std::move(fn));
}

}  // namespace engine
