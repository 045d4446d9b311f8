/*
 * Pairs players held in memory and keeps their rooms. quickMatch() pairs a newcomer at once or
 * queues it in waiting_, while inviteMatch() opens a one-player room for joinMatch() to fill;
 * pairs from either way are made by connect(). A timer runs sweep(), which ends expired waits and
 * invites, tries the waiters again and re-arms the timer. rooms_ and roomOf_ must change together,
 * so that leave() can find the room of a channel. Apart from replaced(), channels are called with
 * mutex_ held, so those calls must not enter the store again on the same thread.
 */
#include "server/LocalMatchStore.h"

#include "server/RandomHex.h"
#include "server/Replies.h"

#include <cstdlib>

namespace {

using Seconds = std::chrono::duration<double>;

constexpr std::size_t MAX_PUSH_TOKENS = 1'000'000;
constexpr Seconds TOKEN_PRUNE_INTERVAL{60};
constexpr double SECONDS_PER_DAY = 86400;

std::string invitationReply(const std::string& roomId) {
    return R"({"res":"invite_room_created","roomId":")" + roomId + "\"}";
}

// p1 and p2 are pasted in without quotes, so they must already be JSON values, and the room id
// must need no escaping.
std::string announcement(const std::string& roomId, bool invited, const std::string& p1,
                         const std::string& p2) {
    return R"({"res":"room_connected","room":{"roomId":")" + roomId + R"(","invited":")" +
           (invited ? replies::INVITE_ROOM : replies::QUICK_ROOM) + R"(","p1":)" + p1 +
           R"(,"p2":)" + p2 + "}}";
}

}  // namespace

LocalMatchStore::LocalMatchStore(boost::asio::io_context& context, const ServerSettings& settings)
    : settings_(settings), timer_(context) {}

void LocalMatchStore::start() {
    std::lock_guard lock(mutex_);
    stopped_ = false;
    nextTokenPrune_ =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(TOKEN_PRUNE_INTERVAL);
    arm();
}

void LocalMatchStore::stop() {
    std::lock_guard lock(mutex_);
    // cancel() cannot call back a wait that has already completed and is queued, so sweep() tests
    // this flag too; otherwise it would arm the timer again after the stop.
    stopped_ = true;
    timer_.cancel();
}

// Sets up a single sweep; sweep() arms the next one at its end, so sweeps do not overlap. The
// caller holds mutex_, and the store must outlive the callback, which keeps a bare this.
void LocalMatchStore::arm() {
    timer_.expires_after(
        std::chrono::duration_cast<Clock::duration>(Seconds(settings_.pairingSweepSeconds)));
    timer_.async_wait([this](const boost::system::error_code& ec) {
        if (!ec) sweep();
    });
}

void LocalMatchStore::bind(const std::string& clientId,
                           const std::shared_ptr<PlayerChannel>& channel,
                           const std::string& pushToken) {
    // Filled under the lock but called after it, so that the old channel could call the store in
    // turn without blocking on mutex_.
    std::shared_ptr<PlayerChannel> replaced;
    {
        std::lock_guard lock(mutex_);
        auto& bound = clients_[clientId];
        // Binding the same channel again replaces nobody; for a new client bound is null, and so
        // replaced stays null.
        if (bound != channel) replaced = std::move(bound);
        bound = channel;
        // With the table full, new tokens are not stored, but a known one still has its time
        // renewed.
        if (!pushToken.empty() &&
            (pushTokens_.size() < MAX_PUSH_TOKENS || pushTokens_.count(pushToken)))
            pushTokens_[pushToken] =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   Seconds(settings_.pushTokenDays * SECONDS_PER_DAY));
    }
    if (replaced) replaced->replaced();
}

// Goes by the channel and not by the client id alone: once bind() has put a newer channel in
// place, a late leave() of the old one must not remove the new binding.
void LocalMatchStore::leave(const std::string& clientId, const PlayerChannel* channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(waiting_, [&](const Waiter& w) { return w.player.channel.get() == channel; });
    if (auto found = roomOf_.find(channel); found != roomOf_.end()) {
        // A copy, because the next erase destroys the string that found refers to.
        const std::string roomId = found->second;
        roomOf_.erase(found);
        if (auto room = rooms_.find(roomId); room != rooms_.end()) {
            // With a second player present, the one who stays is told and loses its roomOf_ entry
            // while the reference into the room is still valid. An invite room without its guest
            // just goes; sweep() later drops its expiry entry.
            if (room->second.p2) {
                const Player& other =
                    room->second.p1.channel.get() == channel ? *room->second.p2 : room->second.p1;
                roomOf_.erase(other.channel.get());
                other.channel->roomEnded(replies::OPPONENT_LEFT);
            }
            rooms_.erase(room);
        }
    }
    if (auto bound = clients_.find(clientId);
        bound != clients_.end() && bound->second.get() == channel)
        clients_.erase(bound);
}

bool LocalMatchStore::canPair(const Waiter& a, const Waiter& b, Clock::time_point now) const {
    if (a.nameSpace != b.nameSpace || a.player.clientId == b.player.clientId) return false;
    if (a.xp == 0 || b.xp == 0) return true;
    // The earlier since is the longer wait. With a window of 100, a widening of 10 per second and
    // a wait of 5 seconds, the xp may differ by up to 100 + 10 * 5 = 150.
    const double waited = Seconds(now - std::min(a.since, b.since)).count();
    return std::abs(a.xp - b.xp) <= settings_.xpWindow + settings_.xpWidenPerSecond * waited;
}

// The caller holds mutex_. The channels are used before the players are moved into the room, as
// the moves leave them empty. expires is left unset, since it is not read once p2 is there.
void LocalMatchStore::connect(Player first, Player second, bool invited, std::string roomId) {
    const std::string text = announcement(roomId, invited, first.json, second.json);
    first.channel->roomConnected(text, second.channel, second.clientId);
    second.channel->roomConnected(text, first.channel, first.clientId);
    roomOf_[first.channel.get()] = roomId;
    roomOf_[second.channel.get()] = roomId;
    Room& room = rooms_[roomId];
    room.invited = invited;
    room.p1 = std::move(first);
    room.p2 = std::move(second);
}

void LocalMatchStore::quickMatch(Player player, const std::string& nameSpace, int xp) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    Waiter newcomer{std::move(player), nameSpace, xp, now};
    auto best = waiting_.end();
    int bestDistance = 0;
    for (auto w = waiting_.begin(); w != waiting_.end(); ++w) {
        if (!canPair(*w, newcomer, now)) continue;
        // An xp of 0 counts as distance 0, as good as an equal xp. The strict comparison below
        // lets the earlier waiter win a tie: for xp 500 and waiters of 450, 520 and 480, all
        // within the window, the distances 50, 20 and 20 pick 520.
        const int distance = (w->xp == 0 || xp == 0) ? 0 : std::abs(w->xp - xp);
        if (best == waiting_.end() || distance < bestDistance) {
            best = w;
            bestDistance = distance;
        }
    }
    if (best == waiting_.end()) {
        newcomer.player.channel->deliver(replies::ROOM_CREATED);
        waiting_.push_back(std::move(newcomer));
        return;
    }
    Player first = std::move(best->player);
    waiting_.erase(best);
    connect(std::move(first), std::move(newcomer.player), false, RandomHex::make());
}

void LocalMatchStore::inviteMatch(Player player) {
    std::lock_guard lock(mutex_);
    const std::string roomId = RandomHex::make();
    const auto expires = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            Seconds(settings_.inviteExpirySeconds));
    player.channel->deliver(invitationReply(roomId));
    roomOf_[player.channel.get()] = roomId;
    rooms_[roomId] = Room{true, std::move(player), std::nullopt, expires};
    // A multimap, as two invites may expire at the same instant; its order lets sweep() stop at
    // the first one not yet due.
    inviteExpiries_.emplace(expires, roomId);
}

void LocalMatchStore::joinMatch(Player player, const std::string& roomId) {
    std::lock_guard lock(mutex_);
    auto room = rooms_.find(roomId);
    // The time is checked here as well, because an expired room stays in rooms_ until the next
    // sweep. The creator cannot join its own invite.
    if (room == rooms_.end() || !room->second.invited || room->second.p2 ||
        room->second.p1.clientId == player.clientId || room->second.expires <= Clock::now()) {
        player.channel->deliver(replies::ROOM_EXPIRED);
        return;
    }
    // connect() builds the room anew under the same id. The old expiry entry remains, and sweep()
    // leaves the room alone because p2 is set by then.
    Player creator = std::move(room->second.p1);
    rooms_.erase(room);
    connect(std::move(creator), std::move(player), true, roomId);
}

bool LocalMatchStore::decline(const std::string& roomId) {
    std::lock_guard lock(mutex_);
    auto room = rooms_.find(roomId);
    if (room == rooms_.end() || !room->second.invited || room->second.p2 ||
        room->second.expires <= Clock::now())
        return false;
    // This call and the roomOf_ erase read the channel from the room, so they must come before the
    // room is erased.
    room->second.p1.channel->roomEnded(replies::INVITE_DECLINED);
    roomOf_.erase(room->second.p1.channel.get());
    rooms_.erase(room);
    return true;
}

bool LocalMatchStore::knowsPushToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto found = pushTokens_.find(token);
    // The time is compared because lapsed tokens stay in the table until a later prune.
    return found != pushTokens_.end() && found->second > Clock::now();
}

LocalMatchStore::Counts LocalMatchStore::counts() {
    std::lock_guard lock(mutex_);
    // The rooms include invite rooms still waiting for their guest.
    return {static_cast<std::int64_t>(waiting_.size()), static_cast<std::int64_t>(rooms_.size())};
}

void LocalMatchStore::sweep() {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    const auto now = Clock::now();
    const auto waitLimit =
        std::chrono::duration_cast<Clock::duration>(Seconds(settings_.quickMatchExpirySeconds));
    // The list is in order of since, so the first waiter still within its time ends the loop.
    while (!waiting_.empty() && waiting_.front().since + waitLimit <= now) {
        waiting_.front().player.channel->roomEnded(replies::ROOM_EXPIRED);
        waiting_.pop_front();
    }
    // Windows widen as players wait: pair in the order they came, each with its nearest match.
    for (auto a = waiting_.begin(); a != waiting_.end();) {
        auto best = waiting_.end();
        int bestDistance = 0;
        // Earlier waiters have already been tried against this one, so the search starts behind
        // it.
        for (auto b = std::next(a); b != waiting_.end(); ++b) {
            if (!canPair(*a, *b, now)) continue;
            const int distance = (a->xp == 0 || b->xp == 0) ? 0 : std::abs(a->xp - b->xp);
            if (best == waiting_.end() || distance < bestDistance) {
                best = b;
                bestDistance = distance;
            }
        }
        if (best == waiting_.end()) {
            ++a;
            continue;
        }
        Player first = std::move(a->player);
        Player second = std::move(best->player);
        // best must go first: if it directly followed a, erasing a would return best, and a would
        // dangle once best was erased.
        waiting_.erase(best);
        a = waiting_.erase(a);
        connect(std::move(first), std::move(second), false, RandomHex::make());
    }
    while (!inviteExpiries_.empty() && inviteExpiries_.begin()->first <= now) {
        auto room = rooms_.find(inviteExpiries_.begin()->second);
        // An entry can outlast its room or the wait for a guest, so the room's state is checked
        // again; the entry itself is dropped either way.
        if (room != rooms_.end() && room->second.invited && !room->second.p2 &&
            room->second.expires <= now) {
            room->second.p1.channel->roomEnded(replies::ROOM_EXPIRED);
            roomOf_.erase(room->second.p1.channel.get());
            rooms_.erase(room);
        }
        inviteExpiries_.erase(inviteExpiries_.begin());
    }
    // Pruning walks the whole table, so it is held to once per interval instead of running with
    // each sweep.
    if (now >= nextTokenPrune_) {
        std::erase_if(pushTokens_, [&](const auto& item) { return item.second <= now; });
        nextTokenPrune_ = now + std::chrono::duration_cast<Clock::duration>(TOKEN_PRUNE_INTERVAL);
    }
    arm();
}
