// NetworkThread: the one thread that runs the network's Boost.Asio I/O, started on first use.
// HttpClient, Downloader and WebSocket do all their socket work here and hand every result to game
// code through the main-thread queue.
//
// Promises:
// - deliver() runs its function on the main thread, unless shutdown() came first: each start of
//   the thread has its own alive flag, and shutdown() clears it before it stops the thread, so a
//   result already queued is dropped when the queue is drained.
// - shutdown() stops and joins the thread and destroys every pending operation with the context
//   it ran on (sockets closed, timers cancelled). Using the network afterwards starts it again.
//
// Thread rules: context(), post() and shutdown() belong to the main thread; deliver() is called
// from the I/O thread.
#pragma once

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class NetworkThread {
public:
    // The context the I/O thread runs, starting the thread if it is not running.
    static boost::asio::io_context& context();
    // Runs fn on the I/O thread if it is running. It never starts the thread: what is posted
    // concerns an operation already started, which a shutdown has since destroyed.
    static void post(std::function<void()> fn);
    // Queues fn for the main thread, dropped if shutdown() runs before the queue is drained.
    static void deliver(std::function<void()> fn);
    static void shutdown();

private:
    NetworkThread();
    ~NetworkThread();
    static NetworkThread& getInstance();

    boost::asio::io_context& start();
    void stop();

    std::mutex mutex_;
    std::unique_ptr<boost::asio::io_context> context_;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace engine
