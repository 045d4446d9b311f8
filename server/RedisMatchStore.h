// RedisMatchStore: the match store of one node among several that share their state in Redis,
// with the promises of the in-process store. Redis holds which node holds each client id, the
// waiting players and the rooms (see RedisScripts); each node keeps its own connections, and a
// message on a node's own channel reaches a connection it holds: a room announcement, a room's
// end, a take-over, or a relay from a partner on another node. Two players on the same node relay
// directly, without Redis.
//
// Messages between nodes may be lost, so nothing waits for one forever:
// - each node keeps a liveness key that lapses when it dies or loses its link; a node ends every
//   room whose partner sits on a node without one, and waiters of such a node are dropped;
// - a node that loses its link ends what its own players take part in ("opponent_left" for a
//   room of two, "room_expired" for a wait, an invite room or a join), answers every request with
//   "room_expired" while the link is down, and keeps reconnecting, each time as a new node (a
//   fresh id), so that nothing of its earlier self is taken for its own;
// - a configured node id that starts again first ends what its previous run left behind.
// Both are noticed within the pong wait by default (see ServerSettings).
//
// counts() gives this node's own: the players waiting here, and the rooms with a player here (a
// room whose players sit on two nodes counts on both).
//
// Thread rules: any thread. One mutex guards this node's connections and is held across the Redis
// call of a request, so that the answer to a request and the messages about it reach a player in
// order. Relays to another node go to a publisher with a link and a thread of its own; a thread
// reads the node's channel and another keeps the link, the liveness and the sweep; stop() ends
// them promptly.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/MatchStore.h"
#include "server/RedisLink.h"
#include "server/RedisPublisher.h"
#include "server/RemotePlayerChannel.h"
#include "server/ServerSettings.h"

class RedisMatchStore final : public MatchStore {
public:
    explicit RedisMatchStore(const ServerSettings& settings);
    ~RedisMatchStore() override;

    void start() override;
    void stop() override;
    void bind(const std::string& clientId, const std::shared_ptr<PlayerChannel>& channel,
              const std::string& pushToken) override;
    void leave(const std::string& clientId, const PlayerChannel* channel) override;
    void quickMatch(Player player, const std::string& nameSpace, int xp) override;
    void inviteMatch(Player player) override;
    void joinMatch(Player player, const std::string& roomId) override;
    bool decline(const std::string& roomId) override;
    bool knowsPushToken(const std::string& token) override;
    Counts counts() override;

    // The name this node has on Redis now, empty while it has no link; it changes each time the
    // link comes back.
    std::string node();

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { BOUND, WAITING, INVITING, JOINING, IN_ROOM, ENDED };
    struct Connection {
        std::string clientId;
        std::shared_ptr<PlayerChannel> channel;
        Phase phase = Phase::BOUND;
        std::string roomId;
        Clock::time_point expires;  // an invite room's
        RemotePlayerChannel::Address partner;
        std::shared_ptr<RemotePlayerChannel> remotePartner;  // a partner on another node
    };
    struct Route {
        std::weak_ptr<PlayerChannel> channel;
        std::string roomId;
    };

    bool connectLink();
    void linkDown(const std::string& reason);
    void clearPreviousRun(const std::string& previous);
    void rebindAll();
    RedisLink::Reply run(const RedisLink::Script& script, const RedisLink::Command& arguments);
    void maintain();
    void refresh();
    void sweep();
    void expireInvites();
    void readChannel();
    void handle(const std::string& message);
    void connected(const std::vector<std::string>& fields);
    void ended(const std::string& connectionId, const std::string& roomId,
               const std::string& reply);
    // Ends what the connection takes part in, here only, with the reply for its phase.
    void endLocally(Connection& connection, const std::string& connectionId, const char* reply);
    Connection* find(const PlayerChannel* channel, std::string& connectionId);
    static bool partnerInRedis(const RedisLink::Reply& reply, RemotePlayerChannel::Address& partner,
                               std::string& roomId);
    // Ends the partner's side of a room, wherever it is, by a message to its node.
    void tell(const RemotePlayerChannel::Address& partner, const std::string& roomId,
              const char* reply);
    // Stops the reader and closes the three links; the keeper's thread, or stop() after it.
    void closeLink();

    const ServerSettings settings_;
    const std::chrono::duration<double> refreshEvery_;
    const long long keyTtlMs_;

    RedisLink commands_;
    RedisPublisher publisher_;
    RedisLink subscriber_;
    int wakeFd_ = -1;
    std::thread reader_;
    std::thread keeper_;

    std::mutex mutex_;
    std::condition_variable keeperWake_;
    bool stopping_ = false;
    bool linked_ = false;
    bool readerFailed_ = false;
    std::string node_;
    unsigned long long nextConnection_ = 0;
    std::unordered_map<std::string, Connection> connections_;
    std::unordered_map<const PlayerChannel*, std::string> connectionOf_;
    std::unordered_map<std::string, std::string> clients_;  // client id -> connection id

    // Connections with a partner on another node, for the relays the reader delivers.
    std::mutex routesMutex_;
    std::unordered_map<std::string, Route> routes_;
};
