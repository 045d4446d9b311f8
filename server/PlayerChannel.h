// PlayerChannel: how the shared state reaches one player's connection. The store calls it to
// answer a request, to announce a room, to end one, or to say that another connection took the
// client id over; the connection does the rest on its own strand.
//
// Thread rules: every call may come from any thread and returns at once; the work is posted to
// the connection, in the order of the calls.
#pragma once

#include <memory>
#include <string>

class PlayerChannel {
public:
    virtual ~PlayerChannel() = default;
    // Sends one reply, a complete JSON text.
    virtual void deliver(std::string text) = 0;
    // The room has its two players: sends the announcement and relays to the partner from now on.
    virtual void roomConnected(std::string announcement, std::weak_ptr<PlayerChannel> partner,
                               std::string partnerClientId) = 0;
    // The room or the wait is over ("opponent_left", "room_expired", "invite_declined"): sends
    // the reply and relays nothing more.
    virtual void roomEnded(std::string reply) = 0;
    // Another connection authenticated with this client id: this one closes.
    virtual void replaced() = 0;
};
