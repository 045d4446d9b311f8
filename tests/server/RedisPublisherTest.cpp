// The publisher's bounded queue: relays that pile up past it while Redis does not answer make the
// publisher count as broken, so the store ends the rooms rather than losing words in silence.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "server/RedisPublisher.h"
#include "tests/server/RedisProcess.h"

namespace {

using servertest::RedisProcess;

constexpr std::size_t LIMIT = 8;

TEST(RedisPublisher, RelaysPastItsQueueWhileRedisIsFrozenBreakItUntilItOpensAgain) {
    RedisProcess redis;
    ASSERT_TRUE(redis.ready());
    RedisPublisher publisher(LIMIT);
    std::string error;
    ASSERT_TRUE(publisher.open("127.0.0.1", redis.port(), "", 5, error)) << error;
    publisher.start();
    publisher.publish("wc:test", "first");

    redis.signal(SIGSTOP);
    // The thread may hold one batch in flight; the rest fill the queue.
    for (std::size_t i = 0; i <= 2 * LIMIT + 1; ++i) publisher.publish("wc:test", "word");
    EXPECT_TRUE(publisher.overflowed());
    EXPECT_TRUE(publisher.broken());
    redis.signal(SIGCONT);

    publisher.stop();
    ASSERT_TRUE(publisher.open("127.0.0.1", redis.port(), "", 5, error)) << error;
    EXPECT_FALSE(publisher.overflowed());
    EXPECT_FALSE(publisher.broken());
}

}  // namespace
