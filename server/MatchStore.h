// MatchStore: the state players share — which connection holds each client id, who waits for a
// quick match, which rooms exist, which push tokens players presented. The in-process store
// keeps it in memory for one node; a store shared by several nodes keeps the same promises.
//
// Promises:
// - One connection per client id: bind() tells the connection bound before that it was replaced,
//   and that connection's leave() later changes nothing of the new one.
// - leave() ends what the connection takes part in: its wait, its invite room, or its room of
//   two, whose other player hears "opponent_left".
// - Every reply goes to the player's channel: "room_created", "invite_room_created",
//   "room_connected" to both players (p1 the creator: the inviter, or the one who waited first),
//   "room_expired" for a wait or an invite room that nobody joined in time and for a join of an
//   unknown room, "invite_declined" to the creator of a declined invite room.
// - Rooms of two live until one side leaves, so the same two players can play again.
//
// Thread rules: any thread. Nothing here is on a relay's path: once a room has its two players,
// their connections relay to each other directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/PlayerChannel.h"

class MatchStore {
public:
    struct Player {
        std::string clientId;
        std::string json;  // the "user" members of the player's "auth", plus "clientId"
        std::shared_ptr<PlayerChannel> channel;
    };
    struct Counts {
        std::int64_t waiting = 0;
        std::int64_t rooms = 0;
    };

    virtual ~MatchStore() = default;

    virtual void start() = 0;
    virtual void stop() = 0;

    // pushToken: the "messagingToken" the player presented, empty when none.
    virtual void bind(const std::string& clientId, const std::shared_ptr<PlayerChannel>& channel,
                      const std::string& pushToken) = 0;
    virtual void leave(const std::string& clientId, const PlayerChannel* channel) = 0;

    virtual void quickMatch(Player player, const std::string& nameSpace, int xp) = 0;
    virtual void inviteMatch(Player player) = 0;
    virtual void joinMatch(Player player, const std::string& roomId) = 0;
    // true when roomId named an invite room still waiting for its guest.
    virtual bool decline(const std::string& roomId) = 0;

    virtual bool knowsPushToken(const std::string& token) = 0;
    virtual Counts counts() = 0;
};
