// LocalMatchStore: the match store of a single node, in memory. Waiting players are paired within
// their namespace by nearest xp: a pair is made when the difference is within a window that
// widens with the time the longer-waiting of the two has waited, and xp 0 pairs with anyone.
// A sweep on the server's io_context retries pairs as windows widen and ends the waits and invite
// rooms that have expired.
//
// Thread rules: any thread; one mutex around the state.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "server/MatchStore.h"
#include "server/ServerSettings.h"

class LocalMatchStore final : public MatchStore {
public:
    LocalMatchStore(boost::asio::io_context& context, const ServerSettings& settings);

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

private:
    using Clock = std::chrono::steady_clock;

    struct Waiter {
        Player player;
        std::string nameSpace;
        int xp;
        Clock::time_point since;
    };
    struct Room {
        bool invited;
        Player p1;
        std::optional<Player> p2;
        Clock::time_point expires;  // for an invite room without its guest
    };

    bool canPair(const Waiter& a, const Waiter& b, Clock::time_point now) const;
    // Opens a room of two; first is p1.
    void connect(Player first, Player second, bool invited, std::string roomId);
    void sweep();
    void arm();

    const ServerSettings settings_;
    boost::asio::steady_timer timer_;
    std::mutex mutex_;
    bool stopped_ = false;
    std::unordered_map<std::string, std::shared_ptr<PlayerChannel>> clients_;
    std::list<Waiter> waiting_;  // in the order they came
    std::unordered_map<std::string, Room> rooms_;
    std::unordered_map<const PlayerChannel*, std::string> roomOf_;
    std::multimap<Clock::time_point, std::string> inviteExpiries_;
    std::unordered_map<std::string, Clock::time_point> pushTokens_;  // token -> when it lapses
    Clock::time_point nextTokenPrune_;
};
