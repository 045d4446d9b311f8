/*
 * Posts small closures to the shared queue and checks the order and number of those that run. Each
 * test clears the queue first, since it is a singleton.
 */
#include "engine/base/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using engine::MainThreadQueue;

TEST(MainThreadQueue, RunsInArrivalOrderAndDefersPostsMadeDuringADrain) {
    MainThreadQueue& queue = MainThreadQueue::getInstance();
    queue.clear();
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        // Posted while a drain is running, so it waits for the next one: the first drain returns 3
        // and the second 1.
        queue.post([&] { ran.push_back(4); });
    });
    queue.post([&] { ran.push_back(3); });
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainThreadQueue, PostsFromManyThreadsAllArriveAndNothingRunsAfterClose) {
    MainThreadQueue& queue = MainThreadQueue::getInstance();
    queue.clear();
    // A plain int is enough, because the threads only post and the increments run inside drain()
    // on this thread.
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) queue.post([&] { ++count; });
        });
    for (auto& t : threads) t.join();
    queue.drain();
    EXPECT_EQ(count, 8000);

    // A post to a closed queue is dropped, not kept for later. The queue is opened again for the
    // tests that follow.
    queue.close();
    queue.post([&] { ++count; });
    EXPECT_EQ(queue.drain(), 0u);
    queue.open();
    EXPECT_EQ(count, 8000);
}

}  // namespace
