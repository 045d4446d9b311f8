// PeerPings: the ping counts of an online match against an opponent on an old client, which
// knows no other sign of life. Every ping step sends a ping while the other side answers; when
// it has sent three more than it got since the last answer, it gives up and the opponent counts
// as having left.
//
// Promises: nothing is sent to a client newer than version 1; before the first answer the pings
// go on whatever the count.
// Thread rules: none of its own; the match screen uses it on the main thread.
#pragma once

class PeerPings {
public:
    static constexpr int kDrift = 3;

    enum class Action { kNone, kSendPing, kGiveUp };

    // One ping step against an opponent of this client version.
    Action step(int opponentVersion);
    // A ping of the opponent arrived.
    void received();

    int sent() const { return sent_; }
    int receivedCount() const { return received_; }

private:
    int sent_ = 0;
    int received_ = 0;
};
