/*
 * Counts pings for old clients: received() sets both counts to 1, then three steps send and the
 * fourth gives up.
 */
#include "match/PeerPings.h"

namespace {

constexpr int kLastPingedVersion = 1;

}  // namespace

PeerPings::Action PeerPings::step(int opponentVersion) {
    if (opponentVersion > kLastPingedVersion) return Action::kNone;
    if (received_ <= 0 || sent_ - received_ < kDrift) {
        ++sent_;
        return Action::kSendPing;
    }
    return Action::kGiveUp;
}

void PeerPings::received() {
    sent_ = 1;
    received_ = 1;
}
