/*
 * Renders the counters and two values handed in by the caller as one Prometheus text, each family
 * opening with its HELP and TYPE lines. The enum values index both the atomic arrays and the name
 * tables here, which ties a count to its label. The counters are loaded one after another while
 * other threads may bump them, so the text is no snapshot of a single moment.
 */
#include "server/ServerMetrics.h"

#include <sstream>

namespace {

// In the order of the Drop enum: the value is the index, so NO_ROOM (1) gives "no_room".
const char* const DROP_NAMES[] = {
    "forged_to", "no_room", "bad_request",  "bad_token",    "rate_limit",    "queue_full",
    "too_deep",  "too_big", "auth_timeout", "pong_timeout", "address_limit", "auth_rate_limit",
};
// Catches a reason added without a name, but not two names in the wrong order.
static_assert(std::size(DROP_NAMES) == ServerMetrics::DROP_COUNT);

const char* const PUSH_NAMES[] = {"accepted", "refused", "delivered", "failed"};
static_assert(std::size(PUSH_NAMES) == ServerMetrics::PUSH_COUNT);

void family(std::ostringstream& out, const char* name, const char* type, const char* help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

// Takes a real reason only: DROP_COUNT would index one past the table.
const char* ServerMetrics::dropName(Drop reason) {
    return DROP_NAMES[reason];
}

std::string ServerMetrics::text(std::int64_t waiting, std::int64_t rooms) const {
    std::ostringstream out;
    family(out, "wordchain_connections", "gauge", "Open player connections.");
    out << "wordchain_connections " << connections.load() << '\n';
    family(out, "wordchain_connections_accepted_total", "counter", "Player connections opened.");
    out << "wordchain_connections_accepted_total " << connectionsAccepted.load() << '\n';
    family(out, "wordchain_waiting_players", "gauge", "Players waiting for a quick match.");
    out << "wordchain_waiting_players " << waiting << '\n';
    family(out, "wordchain_rooms", "gauge", "Rooms open: invite rooms and rooms of two.");
    out << "wordchain_rooms " << rooms << '\n';
    family(out, "wordchain_relays_total", "counter", "In-game messages relayed.");
    out << "wordchain_relays_total " << relays.load() << '\n';
    family(out, "wordchain_auth_successes_total", "counter", "Successful authentications.");
    out << "wordchain_auth_successes_total " << authSuccesses.load() << '\n';
    family(out, "wordchain_auth_failures_total", "counter", "Failed authentications.");
    out << "wordchain_auth_failures_total " << authFailures.load() << '\n';
    family(out, "wordchain_declines_total", "counter", "Invitations declined.");
    out << "wordchain_declines_total " << declines.load() << '\n';
    family(out, "wordchain_drops_total", "counter", "Messages or connections dropped, by reason.");
    // Reasons never hit are written too, with 0, so their series exist from the first scrape.
    // Three forged relays give wordchain_drops_total{reason="forged_to"} 3.
    for (int i = 0; i < DROP_COUNT; ++i)
        out << "wordchain_drops_total{reason=\"" << DROP_NAMES[i] << "\"} " << drops[i].load()
            << '\n';
    family(out, "wordchain_pushes_total", "counter", "Push requests, by result.");
    for (int i = 0; i < PUSH_COUNT; ++i)
        out << "wordchain_pushes_total{result=\"" << PUSH_NAMES[i] << "\"} " << pushes[i].load()
            << '\n';
    return out.str();
}
