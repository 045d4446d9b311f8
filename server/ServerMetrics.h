// ServerMetrics: the counters and gauges the server exposes on /metrics, in the Prometheus text
// format. Counters only grow; the gauges (connections, waiting players, rooms) are read from
// their owners when the text is made.
//
// Thread rules: every counter is atomic and may be bumped from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct ServerMetrics {
    // Why a message or a connection was dropped; each has its own "reason" label.
    enum Drop {
        FORGED_TO,        // a relay to anyone but the sender's partner
        NO_ROOM,          // a relay from a connection that has no partner (any more)
        BAD_REQUEST,      // not JSON, not an object, unknown or malformed request
        BAD_TOKEN,        // another connection's token or another client id
        RATE_LIMIT,       // over the message rate
        QUEUE_FULL,       // a peer that does not read
        TOO_DEEP,         // JSON nested too deeply
        TOO_BIG,          // a message over the size limit
        AUTH_TIMEOUT,     // no authentication in time
        PONG_TIMEOUT,     // no answer to a ping in time
        ADDRESS_LIMIT,    // too many connections from one address
        AUTH_RATE_LIMIT,  // too many failed authentications from one address
        DROP_COUNT
    };
    enum Push { ACCEPTED, REFUSED, DELIVERED, FAILED, PUSH_COUNT };

    std::atomic<std::int64_t> connections{0};
    std::atomic<std::uint64_t> connectionsAccepted{0};
    std::atomic<std::uint64_t> relays{0};
    std::atomic<std::uint64_t> authSuccesses{0};
    std::atomic<std::uint64_t> authFailures{0};
    std::atomic<std::uint64_t> declines{0};
    std::atomic<std::uint64_t> drops[DROP_COUNT]{};
    std::atomic<std::uint64_t> pushes[PUSH_COUNT]{};

    void drop(Drop reason) { drops[reason].fetch_add(1, std::memory_order_relaxed); }
    void push(Push result) { pushes[result].fetch_add(1, std::memory_order_relaxed); }

    std::string text(std::int64_t waiting, std::int64_t rooms) const;
    static const char* dropName(Drop reason);
};
