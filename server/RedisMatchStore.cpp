/*
 * Pairs players connected to different server nodes through Redis scripts, while this node keeps
 * each connection's phase in memory. Requests run a script; rooms are then announced on the node's
 * channel, where the reader thread moves the connection on. The keeper thread refreshes keys,
 * sweeps, and replaces a lost link. Commands, publishing and subscribing each have their own link.
 * mutex_ guards the connections and the link state, routesMutex_ guards only the relay routes, and
 * where both are needed mutex_ is taken first.
 */
#include "server/RedisMatchStore.h"

#include "server/RandomHex.h"
#include "server/RedisScripts.h"
#include "server/Replies.h"
#include "server/ServerLog.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Seconds = std::chrono::duration<double>;

// A node refreshes its liveness this many times within the key's life, so that one slow round
// does not make it look dead.
constexpr double REFRESHES_PER_LIVENESS = 3;
// The other keys a node keeps alive outlive the liveness key: a node noticed dead is cleaned up
// by the others before its keys lapse.
constexpr double KEY_TTL_PER_LIVENESS = 4;
// The sweep's lock lapses a little before the next sweep is due on any node.
constexpr double SWEEP_LOCK_SHARE = 0.8;
constexpr double SECONDS_PER_DAY = 86400;
constexpr std::size_t NODE_SUFFIX_BYTES = 4;
constexpr const char* SCAN_PAGE = "200";

long long milliseconds(double seconds) {
    // Redis refuses an expiry of 0, so a very short time is raised to 1 ms: 0.0002 s rounds to 0
    // and becomes 1.
    return std::max(1LL, static_cast<long long>(std::llround(seconds * 1000)));
}

std::string text(long long value) {
    return std::to_string(value);
}

std::string text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Gives the part of a key that names a connection across all nodes, such as "eu1.9f3c02ab/7".
// Connection ids are plain counters and repeat from node to node.
std::string location(const std::string& node, const std::string& connection) {
    return node + "/" + connection;
}

// A null reply from a failed link and an error reply both count as "no", so callers need no
// separate failure path.
bool isOne(const RedisLink::Reply& reply) {
    return reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

// Splits a message into at most count fields; the last one keeps the rest, line breaks included.
std::vector<std::string> split(const std::string& message, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Stops one field short of count so that the rest stays whole: "7\nroom\nhi\nyou" split into 3
    // gives "7", "room" and "hi\nyou". A message with too few breaks gives fewer fields, which
    // callers check.
    while (fields.size() + 1 < count) {
        const std::size_t end = message.find('\n', start);
        if (end == std::string::npos) break;
        fields.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    fields.push_back(message.substr(start));
    return fields;
}

std::string invitationReply(const std::string& roomId) {
    // The id goes in without JSON escaping, which holds because the caller passes hex from
    // RandomHex::make().
    return R"({"res":"invite_room_created","roomId":")" + roomId + "\"}";
}

}  // namespace

// With a liveness of 30 s, the node refreshes every 10 s and its other keys live for 120000 ms.
RedisMatchStore::RedisMatchStore(const ServerSettings& settings)
    : settings_(settings),
      refreshEvery_(settings.livenessSeconds() / REFRESHES_PER_LIVENESS),
      keyTtlMs_(milliseconds(settings.livenessSeconds() * KEY_TTL_PER_LIVENESS)) {}

RedisMatchStore::~RedisMatchStore() {
    stop();
}

std::string RedisMatchStore::node() {
    std::lock_guard lock(mutex_);
    return linked_ ? node_ : std::string();
}

void RedisMatchStore::start() {
    {
        std::lock_guard lock(mutex_);
        // A second start() while the keeper runs does nothing.
        if (keeper_.joinable()) return;
        stopping_ = false;
    }
    // Non-blocking, because closeLink() also reads it when the count may be zero and must not hang
    // there.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    publisher_.start();
    // A Redis that is down at the start is no failure: the keeper tries again at its next refresh
    // time, and until then requests are answered as expired.
    if (!connectLink()) {
        std::lock_guard lock(mutex_);
        ServerLog::write("redis_lost", {{"host", settings_.redisHost},
                                        {"port", static_cast<long long>(settings_.redisPort)},
                                        {"node", node_},
                                        {"error", std::string("cannot connect")}});
    }
    keeper_ = std::thread([this] { maintain(); });
}

void RedisMatchStore::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!keeper_.joinable()) return;
        // Set under the mutex so that the keeper cannot test the flag, miss the notification and
        // then go to sleep.
        stopping_ = true;
    }
    keeperWake_.notify_all();
    // The keeper opens and closes links too, so it has to be gone before this thread closes them.
    keeper_.join();
    closeLink();
    publisher_.stop();
    ::close(wakeFd_);
    wakeFd_ = -1;
    std::lock_guard lock(mutex_);
    linked_ = false;
}

// Must be called without mutex_: the reader may be waiting for that mutex in handle(), and joining
// it would then never finish. The links are closed only after the join because the reader holds
// the subscriber's lock while it waits.
void RedisMatchStore::closeLink() {
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
        // An eventfd refuses a write only when its counter is full: the reader is woken anyway.
    }
    if (reader_.joinable()) reader_.join();
    // Takes the count back to zero; otherwise the next link's reader would be woken at once and
    // stop listening.
    std::uint64_t drained = 0;
    if (::read(wakeFd_, &drained, sizeof drained) < 0) {
        // Nothing was written: nothing to take back.
    }
    commands_.close();
    publisher_.close();
    subscriber_.close();
}

bool RedisMatchStore::connectLink() {
    // Each attempt makes a new name, for example "eu1.9f3c02ab" for node id "eu1", so keys and
    // messages left from an earlier link cannot be taken for this one's. Without a configured id
    // the first part is random as well.
    const std::string node =
        (settings_.nodeId.empty() ? RandomHex::make(NODE_SUFFIX_BYTES * 2) : settings_.nodeId) +
        "." + RandomHex::make(NODE_SUFFIX_BYTES);
    const double timeout = settings_.redisCommandSeconds();
    std::string error;
    // The subscription comes last here but before any key mentions the new name, so no other node
    // can announce a room to a channel nobody hears yet.
    if (!commands_.open(settings_.redisHost, settings_.redisPort, settings_.redisPassword, timeout,
                        error) ||
        !publisher_.open(settings_.redisHost, settings_.redisPort, settings_.redisPassword, timeout,
                         error) ||
        !subscriber_.open(settings_.redisHost, settings_.redisPort, settings_.redisPassword,
                          timeout, error) ||
        !subscriber_.subscribe(RemotePlayerChannel::channelOf(node), error)) {
        closeLink();
        return false;
    }
    std::string earlier;
    {
        // The name and the cleared flag must be in place before the reader starts: connected()
        // compares against node_, and the keeper would take an old flag for a new failure.
        std::lock_guard lock(mutex_);
        earlier = node_;
        node_ = node;
        readerFailed_ = false;
    }
    reader_ = std::thread([this] { readChannel(); });
    // What this node wrote just before a link went (a refresh of its liveness, say) may still
    // reach a Redis that was only frozen: its earlier self is ended again, now, by name.
    if (!earlier.empty()) clearPreviousRun(earlier);
    if (!settings_.nodeId.empty()) {
        // This key maps the fixed node id to the name of its latest run, which is how a restarted
        // process finds what its predecessor left. The name just cleared above is skipped.
        RedisLink::Reply previous = commands_.command({"GET", "wc:instance:" + settings_.nodeId});
        if (previous && previous->type == REDIS_REPLY_STRING &&
            std::string(previous->str, previous->len) != earlier)
            clearPreviousRun(std::string(previous->str, previous->len));
        commands_.command({"SET", "wc:instance:" + settings_.nodeId, node, "PX", text(keyTtlMs_)});
    }
    RedisLink::Reply alive = commands_.command(
        {"SET", "wc:alive:" + node, "1", "PX", text(milliseconds(settings_.livenessSeconds()))});
    if (!alive || commands_.broken()) {
        closeLink();
        return false;
    }
    // One lock covers both steps. A bind() before it is in clients_ and gets rebound here; a
    // bind() after it sees linked_ and writes to Redis itself.
    std::lock_guard lock(mutex_);
    linked_ = true;
    rebindAll();
    return true;
}

void RedisMatchStore::clearPreviousRun(const std::string& previous) {
    // Its partners on other nodes hear "opponent_left" now instead of when its keys lapse.
    commands_.command({"DEL", "wc:alive:" + previous});
    for (const char* kind : {"wc:in:", "wc:waiter:"}) {
        // SCAN hands back a cursor with each page and is finished only when that is "0" again; a
        // page may be empty before then. A failed page ends the cleanup.
        std::string cursor = "0";
        do {
            RedisLink::Reply page = commands_.command(
                {"SCAN", cursor, "MATCH", kind + previous + "/*", "COUNT", SCAN_PAGE});
            if (!page || page->type != REDIS_REPLY_ARRAY || page->elements != 2) return;
            cursor.assign(page->element[0]->str, page->element[0]->len);
            const redisReply* keys = page->element[1];
            for (std::size_t i = 0; i < keys->elements; ++i) {
                // The connection id is what follows the last slash: "wc:in:eu1.9f3c02ab/7" gives
                // "7".
                const std::string key(keys->element[i]->str, keys->element[i]->len);
                RemotePlayerChannel::Address partner;
                std::string roomId;
                if (partnerInRedis(
                        run(redisscripts::LEAVE, {previous, key.substr(key.rfind('/') + 1), ""}),
                        partner, roomId))
                    tell(partner, roomId, replies::OPPONENT_LEFT);
            }
        } while (cursor != "0");
    }
}

RedisLink::Reply RedisMatchStore::run(const RedisLink::Script& script,
                                      const RedisLink::Command& arguments) {
    // An error reply is logged but still returned; callers test the reply's type, so they treat it
    // as a refusal.
    RedisLink::Reply reply = commands_.script(script, arguments);
    // A Redis that cannot run the scripts (too old, a cluster, a full memory) answers every
    // request with "room_expired": the operator needs to know why.
    if (reply && reply->type == REDIS_REPLY_ERROR)
        ServerLog::write("redis_error", {{"error", std::string(reply->str, reply->len)}});
    return reply;
}

// The caller holds mutex_. The script is loaded first because a pipelined EVALSHA does not go
// through RedisLink::script() and so has no fallback to EVAL.
void RedisMatchStore::rebindAll() {
    if (clients_.empty()) return;
    // Each connection still open binds again, in one round trip for all of them.
    commands_.command({"SCRIPT", "LOAD", redisscripts::BIND.body});
    std::vector<RedisLink::Command> commands;
    std::vector<std::string> connectionIds;
    for (const auto& [clientId, connectionId] : clients_) {
        commands.push_back({"EVALSHA", redisscripts::BIND.sha1, "0", node_, connectionId, clientId,
                            "", "1", text(keyTtlMs_), "1"});
        // Kept in step with the commands, so reply i belongs to connection i. A reply of 0 means
        // the client is no longer this connection's, and its channel is told that it was replaced.
        connectionIds.push_back(connectionId);
    }
    std::vector<RedisLink::Reply> replies;
    if (!commands_.pipeline(commands, replies)) return;
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (replies[i] && replies[i]->type == REDIS_REPLY_INTEGER && replies[i]->integer == 0)
            connections_[connectionIds[i]].channel->replaced();
}

void RedisMatchStore::linkDown(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        // Makes a repeated call harmless: players are told, and the loss is logged, once per link.
        if (!linked_) return;
        linked_ = false;
        for (auto& [id, connection] : connections_) {
            // A player in a room loses the opponent; one still waiting, inviting or joining gets
            // an expired room instead.
            const bool inRoom = connection.phase == Phase::IN_ROOM;
            endLocally(connection, id, inRoom ? replies::OPPONENT_LEFT : replies::ROOM_EXPIRED);
        }
        ServerLog::write("redis_lost", {{"host", settings_.redisHost},
                                        {"port", static_cast<long long>(settings_.redisPort)},
                                        {"node", node_},
                                        {"error", reason}});
    }
    // Outside the lock, because closeLink() joins the reader, which may need mutex_ to finish its
    // message.
    closeLink();
}

void RedisMatchStore::endLocally(Connection& connection, const std::string& connectionId,
                                 const char* reply) {
    // The caller holds mutex_. This test keeps a player from hearing twice that a room ended, for
    // instance when a local end is followed by the same news through the channel.
    if (connection.phase == Phase::BOUND || connection.phase == Phase::ENDED) return;
    connection.channel->roomEnded(reply);
    connection.phase = Phase::ENDED;
    connection.remotePartner.reset();
    // With the route gone, relays still on their way to the ended room are dropped.
    std::lock_guard lock(routesMutex_);
    routes_.erase(connectionId);
}

void RedisMatchStore::maintain() {
    const auto sweepEvery =
        std::chrono::duration_cast<Clock::duration>(Seconds(settings_.pairingSweepSeconds));
    const auto refreshEvery = std::chrono::duration_cast<Clock::duration>(refreshEvery_);
    // The link made at the start has just set the liveness key.
    auto nextRefresh = Clock::now() + refreshEvery;
    // The first sweep is due at once instead of one interval after the start.
    auto nextSweep = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Without a link only the next attempt to connect is due.
            const auto wake = linked_ ? std::min(nextRefresh, nextSweep) : nextRefresh;
            // Only a stop or a failed reader cuts the wait short. A broken command or publisher
            // link is noticed at the next due time.
            keeperWake_.wait_until(lock, wake,
                                   [&] { return stopping_ || (linked_ && readerFailed_); });
            if (stopping_) return;
        }
        // The flags are copied so that the work below runs without the lock; linkDown() and
        // connectLink() take it themselves.
        bool linked, readerFailed;
        {
            std::lock_guard lock(mutex_);
            linked = linked_;
            readerFailed = readerFailed_;
        }
        if (linked && (commands_.broken() || publisher_.broken() || readerFailed)) {
            linkDown(readerFailed ? "subscription lost" : "command failed");
            linked = false;
        }
        const auto now = Clock::now();
        if (!linked) {
            if (now < nextRefresh) continue;
            // Counted from now, not from the missed time, so a long outage is not followed by a
            // burst of attempts. After a success this also places the first refresh one interval
            // after connectLink() set the liveness key.
            nextRefresh = now + refreshEvery;
            if (connectLink()) {
                std::lock_guard lock(mutex_);
                ServerLog::write("redis_back",
                                 {{"host", settings_.redisHost},
                                  {"port", static_cast<long long>(settings_.redisPort)},
                                  {"node", node_}});
            }
            continue;
        }
        if (now >= nextRefresh) {
            nextRefresh = now + refreshEvery;
            refresh();
        }
        if (now >= nextSweep) {
            nextSweep = now + sweepEvery;
            sweep();
            expireInvites();
        }
    }
}

// Collects the commands under the lock, talks to Redis without it, and takes it again to act on
// the answers, so requests are not held up by this round trip.
void RedisMatchStore::refresh() {
    std::vector<RedisLink::Command> commands;
    std::vector<std::string> partnerNodes;
    {
        std::lock_guard lock(mutex_);
        const std::string ttl = text(keyTtlMs_);
        commands.push_back({"SET", "wc:alive:" + node_, "1", "PX",
                            text(milliseconds(settings_.livenessSeconds()))});
        if (!settings_.nodeId.empty())
            commands.push_back({"SET", "wc:instance:" + settings_.nodeId, node_, "PX", ttl});
        for (const auto& [clientId, connectionId] : clients_)
            commands.push_back({"PEXPIRE", "wc:client:" + clientId, ttl});
        // A set, so that a node with many partners of ours is asked about once.
        std::unordered_set<std::string> nodes;
        for (const auto& [id, connection] : connections_) {
            if (connection.phase != Phase::IN_ROOM) continue;
            commands.push_back({"PEXPIRE", "wc:room:" + connection.roomId, ttl});
            commands.push_back({"PEXPIRE", "wc:in:" + location(node_, id), ttl});
            if (connection.remotePartner) nodes.insert(connection.partner.node);
        }
        for (const std::string& node : nodes) {
            partnerNodes.push_back(node);
            commands.push_back({"EXISTS", "wc:alive:" + node});
        }
    }
    std::vector<RedisLink::Reply> replies;
    if (!commands_.pipeline(commands, replies)) return;
    std::unordered_set<std::string> dead;
    // The EXISTS commands were added last, so their replies are at the end: with 10 commands and 3
    // partner nodes they start at index 7.
    const std::size_t first = commands.size() - partnerNodes.size();
    for (std::size_t i = 0; i < partnerNodes.size(); ++i) {
        const RedisLink::Reply& reply = replies[first + i];
        // Only a definite 0 means dead. An error reply leaves the rooms alone until a later round.
        if (reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 0)
            dead.insert(partnerNodes[i]);
    }
    if (dead.empty()) return;
    std::vector<std::string> leftRooms;
    {
        std::lock_guard lock(mutex_);
        // Connections may have left or changed rooms while the lock was free, so phase and partner
        // are looked at afresh.
        for (auto& [id, connection] : connections_) {
            if (connection.phase != Phase::IN_ROOM || !connection.remotePartner ||
                !dead.count(connection.partner.node))
                continue;
            // Stored as flat pairs, room id then location, which is why the cleanup loop steps by
            // two.
            leftRooms.push_back(connection.roomId);
            leftRooms.push_back(location(node_, id));
            // A node only slow to refresh its key is still listening: it ends its side too.
            tell(connection.partner, connection.roomId, replies::OPPONENT_LEFT);
            endLocally(connection, id, replies::OPPONENT_LEFT);
        }
    }
    std::vector<RedisLink::Command> cleanup;
    for (std::size_t i = 0; i < leftRooms.size(); i += 2)
        cleanup.push_back({"DEL", "wc:room:" + leftRooms[i], "wc:in:" + leftRooms[i + 1]});
    commands_.pipeline(cleanup, replies);
}

// The lock time comes first: a sweep every 5 s takes it for 4000 ms. The script's result is not
// used here.
void RedisMatchStore::sweep() {
    run(redisscripts::SWEEP,
        {text(milliseconds(settings_.pairingSweepSeconds * SWEEP_LOCK_SHARE)), RandomHex::make(),
         text(settings_.xpWindow), text(settings_.xpWidenPerSecond),
         text(milliseconds(settings_.quickMatchExpirySeconds)), text(keyTtlMs_),
         replies::ROOM_EXPIRED});
}

void RedisMatchStore::expireInvites() {
    std::vector<std::pair<std::string, std::string>> due;  // connection id, room id
    std::string node;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // Ending a connection needs Redis's consent first, so this only notes the candidates; the
        // scripts then run without the lock.
        for (const auto& [id, connection] : connections_)
            if (connection.phase == Phase::INVITING && connection.expires <= now)
                due.emplace_back(id, connection.roomId);
        node = node_;
    }
    for (const auto& [connectionId, roomId] : due) {
        // Redis decides between expiry and a join arriving at the same moment. Without a 1 the
        // invitation stays as it is here.
        if (!isOne(run(redisscripts::EXPIRE_INVITE, {node, connectionId, roomId}))) continue;
        std::lock_guard lock(mutex_);
        // Looked up again because the player may have left or made a new invitation while the
        // script ran; the room id tells the two apart.
        auto found = connections_.find(connectionId);
        if (found != connections_.end() && found->second.phase == Phase::INVITING &&
            found->second.roomId == roomId)
            endLocally(found->second, connectionId, replies::ROOM_EXPIRED);
    }
}

void RedisMatchStore::readChannel() {
    std::string message;
    for (;;) {
        switch (subscriber_.readMessage(message, wakeFd_)) {
            case RedisLink::Read::MESSAGE:
                handle(message);
                break;
            case RedisLink::Read::WOKEN:
                // A requested stop leaves readerFailed_ alone, so closing a link on purpose is not
                // taken for a lost subscription.
                return;
            case RedisLink::Read::FAILED: {
                std::lock_guard lock(mutex_);
                readerFailed_ = true;
                keeperWake_.notify_all();
                return;
            }
        }
    }
}

void RedisMatchStore::handle(const std::string& message) {
    // A message is one kind character, a line break, then fields parted by line breaks. Anything
    // else is ignored.
    if (message.size() < 2 || message[1] != '\n') return;
    switch (message[0]) {
        case RemotePlayerChannel::RELAY: {
            const std::vector<std::string> fields = split(message.substr(2), 3);
            if (fields.size() != 3) return;
            std::shared_ptr<PlayerChannel> channel;
            {
                // Relays take only this small lock. mutex_ can be held for a whole Redis command,
                // and moves in running matches would have to wait for it.
                std::lock_guard lock(routesMutex_);
                auto route = routes_.find(fields[0]);
                // The room id is compared so that a late relay from an earlier room does not reach
                // the player's next match.
                if (route == routes_.end() || route->second.roomId != fields[1]) return;
                channel = route->second.channel.lock();
            }
            // Called after the lock is released, so a slow channel does not hold up the other
            // routes.
            if (channel) channel->deliver(fields[2]);
            return;
        }
        case RemotePlayerChannel::CONNECTED: {
            const std::vector<std::string> fields = split(message.substr(2), 6);
            if (fields.size() == 6) connected(fields);
            return;
        }
        case RemotePlayerChannel::ENDED: {
            const std::vector<std::string> fields = split(message.substr(2), 3);
            if (fields.size() == 3) ended(fields[0], fields[1], fields[2]);
            return;
        }
        case RemotePlayerChannel::REPLACED: {
            std::lock_guard lock(mutex_);
            auto found = connections_.find(message.substr(2));
            if (found != connections_.end()) found->second.channel->replaced();
            return;
        }
        default:
            return;
    }
}

void RedisMatchStore::connected(const std::vector<std::string>& fields) {
    // connection, room, partner's node, partner's connection, announcement, partner's client id
    const std::string& connectionId = fields[0];
    const std::string& roomId = fields[1];
    std::lock_guard lock(mutex_);
    auto found = connections_.find(connectionId);
    if (found == connections_.end()) return;
    Connection& connection = found->second;
    // A connection that has ended or is already in a room ignores the announcement, which also
    // makes a repeated one harmless.
    if (connection.phase != Phase::WAITING && connection.phase != Phase::INVITING &&
        connection.phase != Phase::JOINING)
        return;
    // A waiting player learns the room only from this message, so there is nothing to compare;
    // inviting and joining players already know theirs.
    if (connection.phase != Phase::WAITING && connection.roomId != roomId) return;
    connection.phase = Phase::IN_ROOM;
    connection.roomId = roomId;
    connection.partner = {fields[2], fields[3]};
    // Weak, so a room does not keep a departed partner's channel alive. It stays empty when a
    // local partner has already left.
    std::weak_ptr<PlayerChannel> partner;
    if (fields[2] == node_) {
        if (auto local = connections_.find(fields[3]); local != connections_.end())
            partner = local->second.channel;
    } else {
        connection.remotePartner = std::make_shared<RemotePlayerChannel>(
            publisher_, connection.partner, roomId,
            RemotePlayerChannel::Address{node_, connectionId});
        partner = connection.remotePartner;
        std::lock_guard routesLock(routesMutex_);
        // The route is in place before the player hears of the room, so the partner's first relays
        // find their way.
        routes_[connectionId] = Route{connection.channel, roomId};
    }
    connection.channel->roomConnected(fields[4], partner, fields[5]);
}

void RedisMatchStore::ended(const std::string& connectionId, const std::string& roomId,
                            const std::string& reply) {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(connectionId);
    if (found == connections_.end() || found->second.roomId != roomId) return;
    const Phase phase = found->second.phase;
    // An empty room id ends a wait; any other ends that room, joined or still an invitation.
    if (roomId.empty() ? phase != Phase::WAITING
                       : phase != Phase::IN_ROOM && phase != Phase::INVITING)
        return;
    endLocally(found->second, connectionId, reply.c_str());
}

// The caller holds mutex_. Channels are known by address, which leads to the connection id and
// from there to the connection; null when the channel was never bound or has left.
RedisMatchStore::Connection* RedisMatchStore::find(const PlayerChannel* channel,
                                                   std::string& connectionId) {
    auto id = connectionOf_.find(channel);
    if (id == connectionOf_.end()) return nullptr;
    connectionId = id->second;
    auto found = connections_.find(connectionId);
    return found == connections_.end() ? nullptr : &found->second;
}

void RedisMatchStore::bind(const std::string& clientId,
                           const std::shared_ptr<PlayerChannel>& channel,
                           const std::string& pushToken) {
    std::lock_guard lock(mutex_);
    std::string connectionId;
    // Binding the same channel again keeps its connection id, so its phase and room survive.
    if (!find(channel.get(), connectionId)) {
        connectionId = text(static_cast<long long>(++nextConnection_));
        Connection& connection = connections_[connectionId];
        connection.clientId = clientId;
        connection.channel = channel;
        connectionOf_[channel.get()] = connectionId;
    }
    // A client has one current connection, and the newest wins: the older one on this node is told
    // it was replaced, but its entry stays until it leaves.
    auto& bound = clients_[clientId];
    if (!bound.empty() && bound != connectionId)
        if (auto old = connections_.find(bound); old != connections_.end())
            old->second.channel->replaced();
    bound = connectionId;
    // The local maps are enough for now: rebindAll() announces the binding once a link is back.
    if (!linked_) return;
    run(redisscripts::BIND,
        {node_, connectionId, clientId, pushToken,
         text(milliseconds(settings_.pushTokenDays * SECONDS_PER_DAY)), text(keyTtlMs_), "0"});
}

void RedisMatchStore::leave(const std::string& clientId, const PlayerChannel* channel) {
    std::lock_guard lock(mutex_);
    std::string connectionId;
    Connection* found = find(channel, connectionId);
    if (!found) return;
    // Moved out before the erase because the fallback below still needs the phase, partner and
    // room.
    Connection connection = std::move(*found);
    connections_.erase(connectionId);
    connectionOf_.erase(channel);
    // If the client has already come back on a newer connection, that binding must stay.
    if (auto bound = clients_.find(clientId);
        bound != clients_.end() && bound->second == connectionId)
        clients_.erase(bound);
    {
        std::lock_guard routesLock(routesMutex_);
        routes_.erase(connectionId);
    }
    // Redis knows a partner whose announcement may still be on its way; else this node does.
    RemotePlayerChannel::Address partner;
    std::string roomId;
    const bool known =
        linked_ &&
        partnerInRedis(run(redisscripts::LEAVE, {node_, connectionId, clientId}), partner, roomId);
    // Without an answer naming a partner, the local record decides, and only a joined room has
    // someone to tell.
    if (!known) {
        if (connection.phase != Phase::IN_ROOM) return;
        partner = connection.partner;
        roomId = connection.roomId;
    }
    // A partner on this node is told directly, without waiting for Redis. The message below goes
    // out as well; ended() ignores it for one already ended here, and it still reaches one whose
    // announcement is yet to come.
    if (partner.node == node_)
        if (auto local = connections_.find(partner.connection);
            local != connections_.end() && local->second.phase == Phase::IN_ROOM &&
            local->second.roomId == roomId)
            endLocally(local->second, local->first, replies::OPPONENT_LEFT);
    // Through the publisher, behind the relays already sent and the announcement if any.
    tell(partner, roomId, replies::OPPONENT_LEFT);
}

bool RedisMatchStore::partnerInRedis(const RedisLink::Reply& reply,
                                     RemotePlayerChannel::Address& partner, std::string& roomId) {
    // A partner comes as exactly three elements: node, connection, room. Null, an error or any
    // other reply means there is none.
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return false;
    partner.node.assign(reply->element[0]->str, reply->element[0]->len);
    partner.connection.assign(reply->element[1]->str, reply->element[1]->len);
    roomId.assign(reply->element[2]->str, reply->element[2]->len);
    return true;
}

// Fields are in the order ended() takes them. The reply goes last because split() leaves the last
// field whole.
void RedisMatchStore::tell(const RemotePlayerChannel::Address& partner, const std::string& roomId,
                           const char* reply) {
    publisher_.publish(RemotePlayerChannel::channelOf(partner.node),
                       std::string(1, RemotePlayerChannel::ENDED) + '\n' + partner.connection +
                           '\n' + roomId + '\n' + reply);
}

void RedisMatchStore::quickMatch(Player player, const std::string& nameSpace, int xp) {
    // Held until the phase is set. The announcement can arrive while the script is still
    // returning, and connected() would drop it if the connection were not yet WAITING.
    std::lock_guard lock(mutex_);
    std::string connectionId;
    Connection* connection = find(player.channel.get(), connectionId);
    RedisLink::Reply paired;
    if (connection && linked_)
        paired = run(redisscripts::QUICK_MATCH,
                     {node_, connectionId, player.clientId, player.json, nameSpace,
                      text(static_cast<long long>(xp)), text(settings_.xpWindow),
                      text(settings_.xpWidenPerSecond),
                      text(milliseconds(settings_.quickMatchExpirySeconds)), RandomHex::make(),
                      text(keyTtlMs_), replies::ROOM_EXPIRED});
    // Also reached without a bound connection or a link, as the reply is then still null.
    if (!paired || paired->type != REDIS_REPLY_INTEGER) {
        player.channel->deliver(replies::ROOM_EXPIRED);
        if (connection) connection->phase = Phase::ENDED;
        return;
    }
    // Paired or not, the room's announcement comes through this node's channel.
    connection->phase = Phase::WAITING;
    // 0 means no partner was found yet, so the player is told to wait. Otherwise nothing is sent
    // here, because the room's announcement is the answer.
    if (paired->integer == 0) player.channel->deliver(replies::ROOM_CREATED);
}

void RedisMatchStore::inviteMatch(Player player) {
    std::lock_guard lock(mutex_);
    std::string connectionId;
    Connection* connection = find(player.channel.get(), connectionId);
    const std::string roomId = RandomHex::make();
    // The script gets two times: for a 60 s invitation and a key life of 120000 ms they are 60000
    // and 180000.
    if (!connection || !linked_ ||
        !isOne(run(redisscripts::INVITE,
                   {node_, connectionId, player.clientId, player.json, roomId,
                    text(milliseconds(settings_.inviteExpirySeconds)),
                    text(milliseconds(settings_.inviteExpirySeconds) + keyTtlMs_)}))) {
        player.channel->deliver(replies::ROOM_EXPIRED);
        if (connection) connection->phase = Phase::ENDED;
        return;
    }
    connection->phase = Phase::INVITING;
    connection->roomId = roomId;
    // A local deadline lets expireInvites() find due invitations without asking Redis about each
    // one.
    connection->expires = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             Seconds(settings_.inviteExpirySeconds));
    player.channel->deliver(invitationReply(roomId));
}

void RedisMatchStore::joinMatch(Player player, const std::string& roomId) {
    std::lock_guard lock(mutex_);
    std::string connectionId;
    Connection* connection = find(player.channel.get(), connectionId);
    if (!connection || !linked_ ||
        !isOne(run(redisscripts::JOIN,
                   {node_, connectionId, player.clientId, player.json, roomId, text(keyTtlMs_)}))) {
        player.channel->deliver(replies::ROOM_EXPIRED);
        if (connection) connection->phase = Phase::ENDED;
        return;
    }
    // Success sends nothing here. The player hears through connected(), which accepts the
    // announcement only for the room id stored next.
    connection->phase = Phase::JOINING;
    connection->roomId = roomId;
}

// Needs no connection on this node. The lock covers just the link test, since the command link has
// its own mutex.
bool RedisMatchStore::decline(const std::string& roomId) {
    {
        std::lock_guard lock(mutex_);
        if (!linked_) return false;
    }
    return isOne(run(redisscripts::DECLINE, {roomId, replies::INVITE_DECLINED}));
}

bool RedisMatchStore::knowsPushToken(const std::string& token) {
    {
        std::lock_guard lock(mutex_);
        if (!linked_) return false;
    }
    return isOne(commands_.command({"EXISTS", "wc:push:" + token}));
}

// Counts this node's view. A room with both players here is seen twice and halved; one shared with
// another node counts once on each. Four local players, one with a remote partner and one open
// invitation give 2 + 1 + 1 = 4 rooms.
RedisMatchStore::Counts RedisMatchStore::counts() {
    std::lock_guard lock(mutex_);
    Counts counts;
    std::int64_t localPairs = 0;
    for (const auto& [id, connection] : connections_) {
        if (connection.phase == Phase::WAITING) ++counts.waiting;
        if (connection.phase == Phase::INVITING) ++counts.rooms;
        if (connection.phase == Phase::IN_ROOM) {
            if (connection.remotePartner)
                ++counts.rooms;
            else
                ++localPairs;
        }
    }
    counts.rooms += localPairs / 2;
    return counts;
}
