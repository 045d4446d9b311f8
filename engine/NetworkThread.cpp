/*
 * Runs one Boost.Asio io_context on a background thread, started by the first context() call and
 * ended by shutdown() or the destructor. Work goes in through post(), and results come back
 * through deliver(), which queues them for the main thread. The mutex guards the context and the
 * alive flag; a start after a stop makes new ones.
 */
#include "engine/net/NetworkThread.h"

#include "engine/base/MainThreadQueue.h"

#include <boost/asio/post.hpp>

namespace engine {

NetworkThread& NetworkThread::getInstance() {
    static NetworkThread thread;
    return thread;
}

// Touching the queue first makes it outlive this object, so the I/O thread can deliver until the
// destructor has joined it.
NetworkThread::NetworkThread() {
    MainThreadQueue::getInstance();
}

NetworkThread::~NetworkThread() {
    stop();
}

boost::asio::io_context& NetworkThread::context() {
    return instance().start();
}

void NetworkThread::post(std::function<void()> fn) {
    NetworkThread& self = instance();
    std::lock_guard lock(self.mutex_);
    // Work posted while the thread is not started is dropped without notice.
    if (self.context_) boost::asio::post(*self.context_, std::move(fn));
}

void NetworkThread::deliver(std::function<void()> fn) {
    std::shared_ptr<std::atomic<bool>> alive;
    {
        NetworkThread& self = instance();
        std::lock_guard lock(self.mutex_);
        alive = self.alive_;
    }
    if (!alive) return;
    performInMainThread([alive, fn = std::move(fn)] {
        // Read when the main thread gets here, so a result queued before shutdown() stays dropped
        // even after a restart, each run having its own flag.
        if (*alive) fn();
    });
}

void NetworkThread::shutdown() {
    instance().stop();
}

boost::asio::io_context& NetworkThread::start() {
    std::lock_guard lock(mutex_);
    if (!context_) {
        context_ = std::make_unique<boost::asio::io_context>(1);
        // Keeps run() from returning while there is nothing to do.
        work_ = std::make_unique<
            boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            context_->get_executor());
        alive_ = std::make_shared<std::atomic<bool>>(true);
        thread_ = std::thread([context = context_.get()] { context->run(); });
    }
    return *context_;
}

// A repeated call finds no context and returns. Must not be called on the I/O thread, which cannot
// join itself.
void NetworkThread::stop() {
    std::unique_ptr<boost::asio::io_context> context;
    {
        std::lock_guard lock(mutex_);
        if (!context_) return;
        *alive_ = false;
        alive_.reset();
        work_.reset();
        context_->stop();
        context = std::move(context_);
    }
    // Joined outside the lock: a handler finishing its run may still call deliver().
    thread_.join();
    context.reset();
}

}  // namespace engine
