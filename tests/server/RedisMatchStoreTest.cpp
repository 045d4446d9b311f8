// The shared store against a real redis-server: two stores in this process act as two nodes, and
// the players are channels that record what the store tells them.

#include "server/RedisLink.h"
#include "server/RedisMatchStore.h"
#include "server/Replies.h"
#include "server/ServerLog.h"
#include "tests/server/RedisProcess.h"
#include "tests/server/ServerFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace servertest {
namespace {

using namespace std::chrono_literals;

constexpr const char* NAMESPACE = "en";
// The same limit twice: the seconds go into the settings, PONG_WAIT into the tests' waits. Change
// both together, or the tests wait for another time than the nodes use.
constexpr double PONG_WAIT_SECONDS = 1.5;
const auto PONG_WAIT = std::chrono::milliseconds(1500);
// Begins with {"res":"nm", which is how relays() tells a relayed message from the store's own
// replies.
constexpr const char* RELAY = R"({"res":"nm","da":{"w":"apple"}})";

// What one player's connection was told by the store.
struct Event {
    // Each kind stands for one PlayerChannel callback: a plain reply or relay, a room made, a room
    // or wait ended, and the connection taken over by a newer one with the same client id.
    enum Kind { DELIVER, CONNECTED, ENDED, REPLACED } kind;
    std::string text;
    std::weak_ptr<PlayerChannel> partner = {};
    std::string partnerClientId = {};
};

// The store's callbacks append to events_ and wake a waiting test. Nothing is removed, so
// waitFor() also finds what came earlier, and a test can ask in another order than the events
// arrived or ask twice for the same one.
class RecordingChannel final : public PlayerChannel {
public:
    void deliver(std::string text) override { add({Event::DELIVER, std::move(text)}); }
    void roomConnected(std::string announcement, std::weak_ptr<PlayerChannel> partner,
                       std::string partnerClientId) override {
        add({Event::CONNECTED, std::move(announcement), std::move(partner),
             std::move(partnerClientId)});
    }
    void roomEnded(std::string reply) override { add({Event::ENDED, std::move(reply)}); }
    void replaced() override { add({Event::REPLACED, ""}); }

    // The first event of that kind (and text, when given), waiting at most limit for it.
    std::optional<Event> waitFor(Event::Kind kind, const std::string& text = "",
                                 std::chrono::milliseconds limit = WAIT_LIMIT) {
        std::unique_lock lock(mutex_);
        std::optional<Event> found;
        // The condition is checked before the first wait, so an event already there is returned at
        // once, and a limit of 0 ms makes a plain look at the present state, as has() uses it.
        changed_.wait_for(lock, limit, [&] {
            for (const Event& event : events_)
                if (event.kind == kind && (text.empty() || event.text == text)) {
                    found = event;
                    return true;
                }
            return false;
        });
        return found;
    }
    // False means not so far. It shows an absence only after something else has proved that the
    // event would have come by then.
    bool has(Event::Kind kind, const std::string& text = "") {
        return waitFor(kind, text, 0ms).has_value();
    }
    std::vector<Event> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // rfind with position 0 can match at the start alone, so this is a prefix test. The order of
    // arrival is kept.
    std::vector<std::string> relays() {
        std::vector<std::string> texts;
        for (const Event& event : events())
            if (event.kind == Event::DELIVER && event.text.rfind(R"({"res":"nm")", 0) == 0)
                texts.push_back(event.text);
        return texts;
    }

private:
    void add(Event event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

using Channel = std::shared_ptr<RecordingChannel>;

struct Announcement {
    std::string roomId, invited, p1, p2;
};

// Text that is not a JSON object with "room" gives four empty strings, so that a comparison in the
// test fails instead of the parser. Once "room" is there, its members are taken for granted.
Announcement parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    Announcement parsed;
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("room"))
        return parsed;
    const auto& room = document["room"];
    parsed.roomId = room["roomId"].GetString();
    parsed.invited = room["invited"].GetString();
    parsed.p1 = room["p1"]["clientId"].GetString();
    parsed.p2 = room["p2"]["clientId"].GetString();
    return parsed;
}

// Looks for a plain reply with "roomId" at the top level, which the inviter gets when the room is
// made; a room announcement has the id inside "room" and does not count. Without such a reply the
// result is empty.
std::string invitedRoom(const Channel& channel) {
    for (const Event& event : channel->events()) {
        rapidjson::Document document;
        document.Parse(event.text.c_str());
        if (event.kind == Event::DELIVER && document.IsObject() && document.HasMember("roomId"))
            return document["roomId"].GetString();
    }
    return "";
}

// Brings up its own redis-server and as many stores on it as a test starts. A test binds channels
// to the stores, calls the stores as players' requests would, and reads from the channels what
// each player was told. Changes to settings have to come before startNode(), which hands them to
// the new store.
class RedisMatchStoreTest : public ::testing::Test {
protected:
    explicit RedisMatchStoreTest(const std::string& password = "") : redis(password) {
        ServerLog::setEnabled(false);
        settings.pongWaitSeconds = PONG_WAIT_SECONDS;
        settings.pairingSweepSeconds = 0.05;
        settings.quickMatchExpirySeconds = 10;
        settings.inviteExpirySeconds = 10;
        settings.xpWindow = 50;
        // No widening unless a test asks for it: two nonzero xp values more than 50 apart stay
        // unpaired however long a test runs.
        settings.xpWidenPerSecond = 0;
        settings.redisHost = "127.0.0.1";
        settings.redisPort = redis.port();
    }
    ~RedisMatchStoreTest() override {
        // Runs before the members are destroyed, so the stores stop while redis still exists. A
        // test may have stopped a node already, so stop() is called twice on some.
        for (auto& node : nodes) node->stop();
        ServerLog::setEnabled(true);
    }
    // ASSERT_ cannot be used in a constructor, and a fatal failure here keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(redis.ready()); }

    RedisMatchStore& startNode() { return startNode(settings); }
    RedisMatchStore& startNode(const ServerSettings& with) {
        // Held by pointer, so the returned references, and with them one and two, stay valid when
        // the vector grows.
        nodes.push_back(std::make_unique<RedisMatchStore>(with));
        nodes.back()->start();
        return *nodes.back();
    }
    void startTwoNodes() {
        one = &startNode();
        two = &startNode();
    }
    Channel connect(RedisMatchStore& node, const std::string& clientId,
                    const std::string& pushToken = "") {
        auto channel = std::make_shared<RecordingChannel>();
        // bind() ties the client id to this channel; a second connect() with the same id, on
        // either node, takes the id over.
        node.bind(clientId, channel, pushToken);
        return channel;
    }
    static MatchStore::Player player(const std::string& clientId, const Channel& channel) {
        return {clientId, R"({"name":")" + clientId + R"(","clientId":")" + clientId + "\"}",
                channel};
    }
    // Both in one quick-match room; true when each heard the same announcement.
    bool pair(RedisMatchStore& first, const std::string& a, const Channel& aChannel,
              RedisMatchStore& second, const std::string& b, const Channel& bChannel) {
        // Both ask with xp 0, which pairs with any xp, so another player still waiting in "en"
        // would get in between; tests keep their extra waiters in "fr".
        first.quickMatch(player(a, aChannel), NAMESPACE, 0);
        // Waiting for this reply makes sure that the first player is listed before the second
        // asks, perhaps on another node, and so becomes p1.
        if (!aChannel->waitFor(Event::DELIVER, replies::ROOM_CREATED)) return false;
        second.quickMatch(player(b, bChannel), NAMESPACE, 0);
        auto aRoom = aChannel->waitFor(Event::CONNECTED);
        auto bRoom = bChannel->waitFor(Event::CONNECTED);
        return aRoom && bRoom && aRoom->text == bRoom->text;
    }
    // Connects a to first and b to second, then pairs them as pair() does.
    bool connectAndPair(RedisMatchStore& first, const std::string& a, Channel& aChannel,
                        RedisMatchStore& second, const std::string& b, Channel& bChannel) {
        aChannel = connect(first, a);
        bChannel = connect(second, b);
        return pair(first, a, aChannel, second, b, bChannel);
    }
    // Connects a player to the node and has it ask for a quick match.
    Channel askForQuickMatch(RedisMatchStore& node, const std::string& clientId,
                             const std::string& matchNamespace = NAMESPACE, int xp = 0) {
        Channel channel = connect(node, clientId);
        node.quickMatch(player(clientId, channel), matchNamespace, xp);
        return channel;
    }
    // Null when no room came in time or the partner's channel is gone.
    static std::shared_ptr<PlayerChannel> partnerOf(const Channel& channel) {
        auto room = channel->waitFor(Event::CONNECTED);
        return room ? room->partner.lock() : nullptr;
    }

    RedisProcess redis;
    ServerSettings settings;
    std::vector<std::unique_ptr<RedisMatchStore>> nodes;
    RedisMatchStore* one = nullptr;
    RedisMatchStore* two = nullptr;
};

TEST_F(RedisMatchStoreTest, PlayersOnTwoNodesArePairedAndRelayBothWaysInOrder) {
    startTwoNodes();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *two, "bo", bo));

    const Announcement room = parse(ann->waitFor(Event::CONNECTED)->text);
    EXPECT_EQ(room.invited, replies::QUICK_ROOM);
    EXPECT_EQ(room.p1, "ann") << "the one who waited first";
    EXPECT_EQ(room.p2, "bo");
    EXPECT_EQ(ann->waitFor(Event::CONNECTED)->partnerClientId, "bo");
    EXPECT_EQ(bo->waitFor(Event::CONNECTED)->partnerClientId, "ann");
    EXPECT_FALSE(bo->has(Event::DELIVER, replies::ROOM_CREATED)) << "paired at once";

    auto toBo = partnerOf(ann);
    auto toAnn = partnerOf(bo);
    ASSERT_TRUE(toBo && toAnn);
    EXPECT_NE(toBo.get(), bo.get()) << "the partner is on the other node";
    // The raw string holds a backslash and an n, not a line break: escapes have to cross between
    // the nodes unchanged.
    const std::vector<std::string> words = {R"({"res":"nm","da":1})", R"({"res":"nm","da":2})",
                                            R"({"res":"nm","da":"a\nb"})"};
    for (const std::string& word : words) toBo->deliver(word);
    toAnn->deliver(RELAY);
    // Once the last word is there, the earlier ones must be too if the order is kept; the whole
    // list is then compared.
    ASSERT_TRUE(bo->waitFor(Event::DELIVER, words.back()));
    EXPECT_EQ(bo->relays(), words);
    EXPECT_TRUE(ann->waitFor(Event::DELIVER, RELAY));
}

TEST_F(RedisMatchStoreTest, TwoPlayersOnOneNodeRelayDirectly) {
    startTwoNodes();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *one, "bo", bo));
    // On one node the partner handed over is the other player's own channel, with nothing in
    // between.
    EXPECT_EQ(partnerOf(ann).get(), bo.get());
    EXPECT_EQ(partnerOf(bo).get(), ann.get());
}

struct PairingCase {
    std::string name;
    friend void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }
    int firstXp, secondXp;
    std::string secondNamespace;
    double widenPerSecond;
    bool atOnce;  // the second is paired as it asks
    bool later;   // paired by the sweep as the window widens; else both expire
};

class RedisPairingTest : public RedisMatchStoreTest,
                         public ::testing::WithParamInterface<PairingCase> {};

TEST_P(RedisPairingTest, NearXpPairsAcrossNodesAndTheWindowWidensWithWaiting) {
    const PairingCase& c = GetParam();
    // Set before the nodes start. An expiry of 3 s leaves a widening window time to reach the
    // other player and still lets the rows without a match end soon.
    settings.xpWidenPerSecond = c.widenPerSecond;
    settings.quickMatchExpirySeconds = 3;
    startTwoNodes();
    auto ann = connect(*one, "ann");
    auto bo = connect(*two, "bo");
    one->quickMatch(player("ann", ann), NAMESPACE, c.firstXp);
    ASSERT_TRUE(ann->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    two->quickMatch(player("bo", bo), c.secondNamespace, c.secondXp);
    if (c.atOnce) {
        ASSERT_TRUE(bo->waitFor(Event::CONNECTED));
        EXPECT_FALSE(bo->has(Event::DELIVER, replies::ROOM_CREATED));
    } else {
        ASSERT_TRUE(bo->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    }
    if (c.atOnce || c.later) {
        auto room = ann->waitFor(Event::CONNECTED);
        ASSERT_TRUE(room);
        EXPECT_EQ(parse(room->text).p1, "ann");
        EXPECT_TRUE(bo->waitFor(Event::CONNECTED));
        EXPECT_FALSE(ann->has(Event::ENDED));
        return;
    }
    EXPECT_TRUE(ann->waitFor(Event::ENDED, replies::ROOM_EXPIRED));
    EXPECT_TRUE(bo->waitFor(Event::ENDED, replies::ROOM_EXPIRED));
    EXPECT_FALSE(ann->has(Event::CONNECTED));
    EXPECT_FALSE(bo->has(Event::CONNECTED));
}

// The window is 50. 140 is 40 from 100 and pairs at once. 250 is 150 away and fits after (150 -
// 50) / 100 = 1 s, before the expiry at 3 s. 400 is 300 away without widening, and "fr" is not
// "en" in spite of equal xp, so those two rows expire. An xp of 0 ignores the window.
INSTANTIATE_TEST_SUITE_P(
    Windows, RedisPairingTest,
    ::testing::Values(PairingCase{"WithinTheWindow", 100, 140, NAMESPACE, 0, true, false},
                      PairingCase{"XpZeroPairsAnyone", 0, 5000, NAMESPACE, 0, true, false},
                      PairingCase{"OutsideUntilTheWindowWidens", 100, 250, NAMESPACE, 100, false,
                                  true},
                      PairingCase{"TooFarApartBothExpire", 100, 400, NAMESPACE, 0, false, false},
                      PairingCase{"AnotherNamespaceNeverPairs", 100, 100, "fr", 0, false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(RedisMatchStoreTest, TheNearestXpIsChosenAmongThoseInTheWindow) {
    // At 70 both waiters are in reach of 160: "far" is 60 away, "near" 40. The two are 100 apart
    // and so do not pair with each other first.
    settings.xpWindow = 70;
    startTwoNodes();
    auto far = connect(*one, "far");
    auto near = connect(*two, "near");
    auto newcomer = connect(*one, "new");
    one->quickMatch(player("far", far), NAMESPACE, 100);
    two->quickMatch(player("near", near), NAMESPACE, 200);
    ASSERT_TRUE(far->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    ASSERT_TRUE(near->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    one->quickMatch(player("new", newcomer), NAMESPACE, 160);
    auto room = newcomer->waitFor(Event::CONNECTED);
    ASSERT_TRUE(room);
    EXPECT_EQ(parse(room->text).p1, "near");
    EXPECT_FALSE(far->has(Event::CONNECTED));
}

TEST_F(RedisMatchStoreTest, AnInviteJoinedOnAnotherNodeConnectsBoth) {
    startTwoNodes();
    auto ann = connect(*one, "ann");
    auto bo = connect(*two, "bo");
    one->inviteMatch(player("ann", ann));
    ASSERT_TRUE(ann->waitFor(Event::DELIVER));
    const std::string roomId = invitedRoom(ann);
    ASSERT_FALSE(roomId.empty());
    two->joinMatch(player("bo", bo), roomId);
    auto annRoom = ann->waitFor(Event::CONNECTED);
    auto boRoom = bo->waitFor(Event::CONNECTED);
    ASSERT_TRUE(annRoom && boRoom);
    const Announcement room = parse(annRoom->text);
    EXPECT_EQ(room.roomId, roomId);
    EXPECT_EQ(room.invited, replies::INVITE_ROOM);
    EXPECT_EQ(room.p1, "ann");
    EXPECT_EQ(room.p2, "bo");
    partnerOf(bo)->deliver(RELAY);
    EXPECT_TRUE(ann->waitFor(Event::DELIVER, RELAY));
    EXPECT_FALSE(two->decline(roomId)) << "a joined room cannot be declined";
}

// What happens to Ann's room before the guest tries to join; OWN makes the guest Ann herself, on a
// second connection.
enum class Before { NOTHING, JOINED, DECLINED, EXPIRED, OWN };

struct JoinCase {
    std::string name;
    friend void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }
    bool knownRoom;
    Before before;
};

class RedisJoinTest : public RedisMatchStoreTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(RedisJoinTest, AJoinOfARoomNotWaitingForItsGuestIsExpired) {
    // Short for the sake of the EXPIRED row; the rows that join or decline first do so while the
    // room is still waiting.
    settings.inviteExpirySeconds = 0.5;
    startTwoNodes();
    auto ann = connect(*one, "ann");
    one->inviteMatch(player("ann", ann));
    ASSERT_TRUE(ann->waitFor(Event::DELIVER));
    const std::string roomId = GetParam().knownRoom ? invitedRoom(ann) : std::string(32, 'f');
    switch (GetParam().before) {
        case Before::JOINED: {
            auto first = connect(*two, "first");
            two->joinMatch(player("first", first), roomId);
            ASSERT_TRUE(first->waitFor(Event::CONNECTED));
            break;
        }
        case Before::DECLINED:
            ASSERT_TRUE(two->decline(roomId));
            break;
        case Before::EXPIRED:
            ASSERT_TRUE(ann->waitFor(Event::ENDED, replies::ROOM_EXPIRED));
            break;
        default:
            break;
    }
    const std::string guest = GetParam().before == Before::OWN ? "ann" : "bo";
    auto channel = connect(*two, guest);
    two->joinMatch(player(guest, channel), roomId);
    // A refused guest gets the text as a plain reply; a waiter whose time is up gets the same text
    // through roomEnded().
    EXPECT_TRUE(channel->waitFor(Event::DELIVER, replies::ROOM_EXPIRED));
    EXPECT_FALSE(channel->has(Event::CONNECTED));
}

INSTANTIATE_TEST_SUITE_P(Rooms, RedisJoinTest,
                         ::testing::Values(JoinCase{"UnknownRoom", false, Before::NOTHING},
                                           JoinCase{"AlreadyJoined", true, Before::JOINED},
                                           JoinCase{"Declined", true, Before::DECLINED},
                                           JoinCase{"Expired", true, Before::EXPIRED},
                                           JoinCase{"TheInvitersOwn", true, Before::OWN}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RedisMatchStoreTest, ADeclineOnAnyNodeReachesTheInviterOnce) {
    startTwoNodes();
    auto ann = connect(*one, "ann");
    one->inviteMatch(player("ann", ann));
    ASSERT_TRUE(ann->waitFor(Event::DELIVER));
    const std::string roomId = invitedRoom(ann);
    // decline() is true for the one call that ended the waiting room, and the inviter hears of it
    // although another node was asked. Later calls, on either node, and ids never given out return
    // false.
    EXPECT_TRUE(two->decline(roomId));
    EXPECT_TRUE(ann->waitFor(Event::ENDED, replies::INVITE_DECLINED));
    EXPECT_FALSE(two->decline(roomId));
    EXPECT_FALSE(one->decline(roomId));
    EXPECT_FALSE(one->decline(std::string(32, 'f')));
}

TEST_F(RedisMatchStoreTest, AQuickRoomCannotBeDeclined) {
    startTwoNodes();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *two, "bo", bo));
    EXPECT_FALSE(one->decline(parse(ann->waitFor(Event::CONNECTED)->text).roomId));
    EXPECT_FALSE(ann->has(Event::ENDED));
}

TEST_F(RedisMatchStoreTest, WaitsAndInvitesNobodyJoinsExpire) {
    settings.quickMatchExpirySeconds = 0.5;
    settings.inviteExpirySeconds = 0.5;
    startTwoNodes();
    auto waiter = connect(*one, "waiter");
    auto inviter = connect(*two, "inviter");
    one->quickMatch(player("waiter", waiter), NAMESPACE, 100);
    two->inviteMatch(player("inviter", inviter));
    EXPECT_TRUE(waiter->waitFor(Event::ENDED, replies::ROOM_EXPIRED));
    EXPECT_TRUE(inviter->waitFor(Event::ENDED, replies::ROOM_EXPIRED));
    EXPECT_FALSE(two->decline(invitedRoom(inviter)));

    // Same xp and namespace as the expired waiter, so the newcomer would be paired at once if that
    // entry were still listed.
    auto late = askForQuickMatch(*two, "late", NAMESPACE, 100);
    EXPECT_TRUE(late->waitFor(Event::DELIVER, replies::ROOM_CREATED)) << "the expired one is gone";
}

struct LeaveCase {
    std::string name;
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
    bool sameNode;
};

class RedisLeaveTest : public RedisMatchStoreTest,
                       public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RedisLeaveTest, ThePartnerOfOneWhoLeavesHearsOpponentLeft) {
    startTwoNodes();
    // With sameNode false the news has to reach the partner on another node; with true one store
    // holds both players.
    RedisMatchStore& other = GetParam().sameNode ? *one : *two;
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, other, "bo", bo));
    // leave() takes the channel besides the id, so that it can tell which connection is going; the
    // take-over test depends on this.
    one->leave("ann", ann.get());
    EXPECT_TRUE(bo->waitFor(Event::ENDED, replies::OPPONENT_LEFT));
    EXPECT_FALSE(ann->has(Event::ENDED));
    // The room ended with Ann's leave, so Bo's own must not count it down a second time.
    other.leave("bo", bo.get());
    EXPECT_EQ(one->counts().rooms, 0);
    EXPECT_EQ(other.counts().rooms, 0);
}

INSTANTIATE_TEST_SUITE_P(Partners, RedisLeaveTest,
                         ::testing::Values(LeaveCase{"OnTheOtherNode", false},
                                           LeaveCase{"OnTheSameNode", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RedisMatchStoreTest, OneWhoLeftWhileWaitingIsNotPaired) {
    startTwoNodes();
    auto gone = askForQuickMatch(*one, "gone");
    ASSERT_TRUE(gone->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    one->leave("gone", gone.get());
    // Bo is on the other node and his xp of 0 pairs with anyone, so he waits only if the entry is
    // cleared for both nodes.
    auto bo = askForQuickMatch(*two, "bo");
    EXPECT_TRUE(bo->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    EXPECT_FALSE(gone->has(Event::CONNECTED));
}

TEST_P(RedisLeaveTest, ATakeOverReplacesTheOldConnectionWhoseLateLeaveKeepsTheNewOne) {
    startTwoNodes();
    RedisMatchStore& newer = GetParam().sameNode ? *one : *two;
    Channel old, partner;
    ASSERT_TRUE(connectAndPair(*one, "ann", old, *two, "bo", partner));

    auto current = connect(newer, "ann");
    EXPECT_TRUE(old->waitFor(Event::REPLACED));
    // The old connection's leave arrives after the id has moved on. It must not touch the new
    // binding, while the partner still has to hear that the old room is over.
    one->leave("ann", old.get());
    EXPECT_TRUE(partner->waitFor(Event::ENDED, replies::OPPONENT_LEFT));
    EXPECT_FALSE(current->has(Event::REPLACED));

    // The client id still names the newer connection: a third one replaces it.
    auto third = connect(GetParam().sameNode ? *two : *one, "ann");
    // The current and the third connection are on different nodes in both rows, so this
    // replacement crosses nodes even when the first one did not.
    EXPECT_TRUE(current->waitFor(Event::REPLACED));
    EXPECT_FALSE(third->has(Event::REPLACED));
}

TEST_F(RedisMatchStoreTest, APushTokenPresentedOnOneNodeIsKnownOnTheOther) {
    startTwoNodes();
    connect(*one, "ann", "token-of-ann");
    EXPECT_TRUE(two->knowsPushToken("token-of-ann"));
    EXPECT_TRUE(one->knowsPushToken("token-of-ann"));
    EXPECT_FALSE(two->knowsPushToken("token-of-bo"));
}

TEST_F(RedisMatchStoreTest, CountsAreThisNodesOwn) {
    startTwoNodes();
    auto ann = askForQuickMatch(*one, "ann");
    ASSERT_TRUE(ann->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    EXPECT_EQ(one->counts().waiting, 1);
    EXPECT_EQ(two->counts().waiting, 0);

    auto bo = askForQuickMatch(*two, "bo");
    ASSERT_TRUE(ann->waitFor(Event::CONNECTED));
    ASSERT_TRUE(bo->waitFor(Event::CONNECTED));
    EXPECT_EQ(one->counts().waiting, 0);
    EXPECT_EQ(one->counts().rooms, 1);
    // A room across two nodes counts once on each of them, because each has one of its players.
    EXPECT_EQ(two->counts().rooms, 1);

    Channel cy, di;
    ASSERT_TRUE(connectAndPair(*two, "cy", cy, *two, "di", di));
    EXPECT_EQ(two->counts().rooms, 2) << "a room of two players here counts once";
}

// Waits until the node has linked to Redis again (it takes a new name each time).
bool relinked(RedisMatchStore& node, const std::string& before) {
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string now = node.node();
        // An empty name does not count as linked. Comparing with the name from before keeps a node
        // that has not noticed the outage yet from passing.
        if (!now.empty() && now != before) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A killed redis-server closes its connections and loses what it held in memory; a frozen one
// keeps both and just falls silent, so it can be noticed by the missing answers alone.
enum class Outage { KILLED, FROZEN };

struct OutageCase {
    std::string name;
    friend void PrintTo(const OutageCase& c, std::ostream* os) { *os << c.name; }
    Outage outage;
};

class RedisStoreOutageTest : public RedisMatchStoreTest,
                             public ::testing::WithParamInterface<OutageCase> {};

TEST_P(RedisStoreOutageTest, EveryRoomAndWaitEndsWithinThePongWaitAndMatchesWorkOnceItIsBack) {
    startTwoNodes();
    Channel ann, bo, cy, di;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *two, "bo", bo));
    // One room across nodes and one within a node: the second has to end as well, although its
    // players relay directly.
    ASSERT_TRUE(connectAndPair(*one, "cy", cy, *one, "di", di));
    // The "fr" namespace keeps this waiter apart from the xp 0 pairs made in "en".
    auto waiter = askForQuickMatch(*two, "waiter", "fr");
    auto inviter = connect(*one, "inviter");
    one->inviteMatch(player("inviter", inviter));
    ASSERT_TRUE(waiter->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    ASSERT_TRUE(inviter->waitFor(Event::DELIVER));
    const std::string oneBefore = one->node(), twoBefore = two->node();

    if (GetParam().outage == Outage::KILLED)
        redis.kill();
    else
        redis.signal(SIGSTOP);
    for (const Channel& inRoom : {ann, bo, cy, di})
        EXPECT_TRUE(inRoom->waitFor(Event::ENDED, replies::OPPONENT_LEFT, PONG_WAIT));
    EXPECT_TRUE(waiter->waitFor(Event::ENDED, replies::ROOM_EXPIRED, PONG_WAIT));
    EXPECT_TRUE(inviter->waitFor(Event::ENDED, replies::ROOM_EXPIRED, PONG_WAIT));

    auto early = askForQuickMatch(*one, "early");
    // With 0 ms, the refusal has to be recorded by the time quickMatch() returns.
    EXPECT_TRUE(early->waitFor(Event::DELIVER, replies::ROOM_EXPIRED, 0ms))
        << "no wait for a match that cannot be made";

    if (GetParam().outage == Outage::KILLED) {
        ASSERT_TRUE(redis.restart());
    } else {
        // Long enough for the liveness of the nodes' earlier selves to lapse meanwhile.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(static_cast<long>(settings.livenessSeconds() * 1000)));
        redis.signal(SIGCONT);
    }
    ASSERT_TRUE(relinked(*one, oneBefore));
    ASSERT_TRUE(relinked(*two, twoBefore));
    Channel eve, fay;
    ASSERT_TRUE(connectAndPair(*one, "eve", eve, *two, "fay", fay));
    partnerOf(fay)->deliver(RELAY);
    EXPECT_TRUE(eve->waitFor(Event::DELIVER, RELAY));
    two->leave("fay", fay.get());
    EXPECT_TRUE(eve->waitFor(Event::ENDED, replies::OPPONENT_LEFT));

    // A frozen server comes back with its old data, so the earlier waiter's entry has to be
    // cleared; otherwise this newcomer in "fr" would be paired with it.
    auto late = askForQuickMatch(*one, "late", "fr");
    EXPECT_TRUE(late->waitFor(Event::DELIVER, replies::ROOM_CREATED))
        << "the wait from before the outage is over";
    auto guest = connect(*two, "guest");
    two->joinMatch(player("guest", guest), invitedRoom(inviter));
    EXPECT_TRUE(guest->waitFor(Event::DELIVER, replies::ROOM_EXPIRED));
}

INSTANTIATE_TEST_SUITE_P(Outages, RedisStoreOutageTest,
                         ::testing::Values(OutageCase{"Killed", Outage::KILLED},
                                           OutageCase{"Frozen", Outage::FROZEN}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RedisMatchStoreTest, ANodeThatStopsWithoutLeavingIsNoticedWithinThePongWait) {
    startTwoNodes();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *two, "bo", bo));
    auto waiter = askForQuickMatch(*two, "waiter", "fr");
    ASSERT_TRUE(waiter->waitFor(Event::DELIVER, replies::ROOM_CREATED));

    // No leave() is called for Bo or the waiter: the first node has to find out by itself, within
    // the pong wait, that they are gone.
    two->stop();
    EXPECT_TRUE(ann->waitFor(Event::ENDED, replies::OPPONENT_LEFT, PONG_WAIT));
    auto late = askForQuickMatch(*one, "late", "fr");
    EXPECT_TRUE(late->waitFor(Event::DELIVER, replies::ROOM_CREATED))
        << "not paired with a player of the dead node";
    EXPECT_FALSE(late->has(Event::CONNECTED));
}

TEST_F(RedisMatchStoreTest, ANodeTakenForDeadWhileStillThereEndsItsSideToo) {
    ServerSettings slow = settings;
    slow.redisLivenessSeconds = 60;  // it will not refresh its key again within the test
    one = &startNode(slow);
    two = &startNode();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*one, "ann", ann, *two, "bo", bo));
    auto waiter = askForQuickMatch(*one, "waiter", "fr");
    ASSERT_TRUE(waiter->waitFor(Event::DELIVER, replies::ROOM_CREATED));

    // Its key lapses as if it had been too slow to refresh it.
    RedisLink link;
    std::string error;
    ASSERT_TRUE(link.open("127.0.0.1", redis.port(), "", 1, error)) << error;
    // Deleting the key makes the other node take this one for dead, while it runs on and still
    // holds its players.
    ASSERT_TRUE(link.command({"DEL", "wc:alive:" + one->node()}));
    EXPECT_TRUE(bo->waitFor(Event::ENDED, replies::OPPONENT_LEFT, PONG_WAIT));
    // The first node must end its own side too, or Ann would stay in a room that Bo has been told
    // is over. The wait here is the general limit, not PONG_WAIT.
    EXPECT_TRUE(ann->waitFor(Event::ENDED, replies::OPPONENT_LEFT)) << "not left in a dead room";

    auto late = askForQuickMatch(*two, "late", "fr");
    EXPECT_TRUE(late->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    EXPECT_TRUE(waiter->waitFor(Event::ENDED, replies::ROOM_EXPIRED)) << "not left waiting";
}

TEST_F(RedisMatchStoreTest, ANamedNodeThatComesBackEndsWhatItsEarlierRunLeft) {
    // Liveness alone would take a minute: only the new run's clearing can end these in time.
    settings.redisLivenessSeconds = 60;
    ServerSettings named = settings;
    named.nodeId = "node-a";
    RedisMatchStore* first = &startNode(named);
    two = &startNode();
    Channel ann, bo;
    ASSERT_TRUE(connectAndPair(*first, "ann", ann, *two, "bo", bo));
    auto waiter = askForQuickMatch(*first, "waiter", "fr");
    ASSERT_TRUE(waiter->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    const std::string earlier = first->node();
    first->stop();

    RedisMatchStore& again = startNode(named);
    // The fixed nodeId does not make node() the same: each run has a name of its own, so an
    // earlier run's entries can be told from the new ones.
    EXPECT_NE(again.node(), earlier);
    EXPECT_TRUE(bo->waitFor(Event::ENDED, replies::OPPONENT_LEFT));
    auto late = askForQuickMatch(*two, "late", "fr");
    EXPECT_TRUE(late->waitFor(Event::DELIVER, replies::ROOM_CREATED));
    EXPECT_FALSE(late->has(Event::CONNECTED));
}

constexpr const char* REDIS_PASSWORD = "redis-password-1234";

struct PasswordCase {
    std::string name;
    friend void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }
    std::string password;
    bool links;
};

class RedisPasswordTest : public RedisMatchStoreTest,
                          public ::testing::WithParamInterface<PasswordCase> {
protected:
    // Redis itself gets the right password in each row; the row's own password goes into the
    // nodes' settings in the test, before they start.
    RedisPasswordTest() : RedisMatchStoreTest(REDIS_PASSWORD) {}
};

TEST_P(RedisPasswordTest, ANodeLinksOnlyWithThePasswordAndNeverLogsIt) {
    settings.redisPassword = GetParam().password;
    // The fixture has switched the log off; it has to be on, and stderr captured, before the nodes
    // start, or their first lines would be missed.
    ServerLog::setEnabled(true);
    ::testing::internal::CaptureStderr();
    startTwoNodes();
    auto ann = connect(*one, "ann");
    auto bo = connect(*two, "bo");
    if (GetParam().links) {
        EXPECT_TRUE(pair(*one, "ann", ann, *two, "bo", bo));
    } else {
        one->quickMatch(player("ann", ann), NAMESPACE, 0);
        // Without a link the request is turned away inside the call, so the player does not wait
        // for a match that cannot come.
        EXPECT_TRUE(ann->waitFor(Event::DELIVER, replies::ROOM_EXPIRED, 0ms));
    }
    // Stopped before the capture ends, so that what the nodes log while stopping is checked as
    // well.
    one->stop();
    two->stop();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Holds in both directions: a linked node must not log "redis_lost", and one that is kept out
    // must.
    EXPECT_EQ(log.find("redis_lost") == std::string::npos, GetParam().links) << log;
    EXPECT_EQ(log.find(REDIS_PASSWORD), std::string::npos) << log;
    // A search for an empty text succeeds at position 0, so the row without a password has to be
    // left out.
    if (!GetParam().password.empty()) {
        EXPECT_EQ(log.find(GetParam().password), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, RedisPasswordTest,
                         ::testing::Values(PasswordCase{"TheRightOne", REDIS_PASSWORD, true},
                                           PasswordCase{"AWrongOne", "wrong-password-5678", false},
                                           PasswordCase{"None", "", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
