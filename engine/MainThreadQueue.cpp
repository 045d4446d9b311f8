/*
 * Passes functions from posting threads to the draining one through a queue guarded by a mutex.
 */
#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    // Calling an empty std::function would throw in the middle of a drain.
    if (!fn) return;
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the batch out lets the functions run without the lock, so they can call post()
        // without deadlocking. A clear() or close() made from one of them does not stop the rest
        // of this batch.
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

void MainThreadQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
}

void MainThreadQueue::open() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
