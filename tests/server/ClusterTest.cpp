// Matches whose two players sit on different nodes of one cluster, every node a server process
// of its own sharing one redis-server: pairing, invitations, relays, rematches, departures and
// take-overs; then a node killed, Redis stopped, and Redis cutting the nodes' subscriptions,
// all under running matches.

#include "server/RedisLink.h"
#include "tests/server/ClusterFixture.h"
#include "tests/server/GameClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <csignal>
#include <filesystem>
#include <set>

namespace servertest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long Redis stays away in the outage tests: well past the time a node takes to notice.
constexpr auto OUTAGE = 4s;
// Words sent back to back, which must arrive in the order they were typed.
constexpr int BURST = 12;
constexpr const char* PYTHON = "/usr/bin/python3";
constexpr const char* LINK_BACK = "\"event\":\"redis_back\"";

std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

GameUser userNamed(const std::string& name, int xp = 100) {
    GameUser user;
    user.userId = "fb-" + name;
    user.name = name;
    user.messagingToken = "token-" + name;
    user.xp = xp;
    return user;
}

// The text at a path of members, empty when the path or the text is not there.
std::string textAt(const rapidjson::Value& document, std::initializer_list<const char*> path) {
    const rapidjson::Value* value = &document;
    for (const char* key : path) {
        if (!value->IsObject() || !value->HasMember(key)) return "";
        value = &(*value)[key];
    }
    return value->IsString() ? value->GetString() : "";
}

std::string delivered(const std::string& inGameMessage) {
    return R"({"res":"nm","da":)" + inGameMessage + "}";
}

class ClusterTest : public ClusterFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(redis.ready());
        ASSERT_NO_FATAL_FAILURE(startNodes(nodeCount()));
    }
    virtual int nodeCount() const { return 2; }

    // Two joined players in one room: the creator waits for a quick match or invites, the guest
    // asks for a quick match or joins; both read the same "room_connected".
    void meet(GameClient& creator, GameClient& guest, bool invite) {
        if (invite) {
            creator.send(creator.inviteMatchMessage(0));
            ASSERT_EQ(creator.nextReply(), "res:invite_room_created");
            guest.send(guest.joinMatchMessage(textAt(creator.last(), {"roomId"})));
        } else {
            creator.send(creator.quickMatchMessage(creator.user().xp));
            ASSERT_EQ(creator.nextReply(), "res:room_created");
            guest.send(guest.quickMatchMessage(guest.user().xp));
        }
        ASSERT_EQ(guest.nextReply(), "res:room_connected");
        ASSERT_EQ(creator.nextReply(), "res:room_connected");
        const std::string announcement = compact(creator.last());
        EXPECT_EQ(announcement, compact(guest.last()));
        EXPECT_EQ(textAt(creator.last(), {"room", "invited"}), invite ? "1" : "0") << announcement;
        EXPECT_EQ(textAt(creator.last(), {"room", "p1", "clientId"}), creator.clientId())
            << announcement;
        EXPECT_EQ(textAt(creator.last(), {"room", "p2", "clientId"}), guest.clientId())
            << announcement;
        EXPECT_EQ(textAt(creator.last(), {"room", "p2", "name"}), guest.user().name)
            << announcement;
    }

    // Each client joins its node, in the order given.
    void joinAt(std::initializer_list<std::pair<GameClient*, int>> clientsAtNodes) {
        for (const auto& [client, node] : clientsAtNodes)
            ASSERT_TRUE(client->join(url(node), SECRET)) << client->clientId() << " at " << node;
    }

    // The creator and the guest join their nodes and meet in one room.
    void meetAcrossNodes(GameClient& creator, int creatorNode, GameClient& guest, int guestNode,
                         bool invite) {
        ASSERT_NO_FATAL_FAILURE(joinAt({{&creator, creatorNode}, {&guest, guestNode}}));
        ASSERT_NO_FATAL_FAILURE(meet(creator, guest, invite));
    }

    void relay(GameClient& from, GameClient& to, const std::string& inGameMessage) {
        from.send(GameClient::relayMessage(to.clientId(), inGameMessage));
        ASSERT_EQ(to.next(), delivered(inGameMessage))
            << from.clientId() << " to " << to.clientId();
    }
};

struct MatchCase {
    std::string name;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
    bool invite;
    bool creatorLeaves;
};

class CrossNodeMatchTest : public ClusterTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CrossNodeMatchTest, PlaysMatchesAndRematchesUntilOneSideLeaves) {
    GameClient ann("client-ann", userNamed("Ann", 120));
    GameClient bo("client-bo", userNamed("Bo", 140));
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(ann, 0, bo, 1, GetParam().invite));

    const struct {
        bool fromCreator;
        std::string message;
    } relays[] = {
        {true, R"({"an":"gi","rule":3})"},
        {false, R"({"an":"gb","creator":false})"},
        {true, R"({"an":"fw","w":"spring","pt":6})"},
        {false, R"({"an":"fw","w":"garden","pt":6})"},
        {false, R"({"an":"emoji_used","emoji":"e12"})"},
        {true, R"({"an":"request_rematch"})"},
        {false, R"({"an":"rematch_accepted"})"},
        // The next match in the same room, on the same connections.
        {true, R"({"an":"gi","rule":0})"},
        {false, R"({"an":"fw","w":"night","pt":5})"},
        {true, R"({"an":"tg"})"},
    };
    for (const auto& step : relays) {
        SCOPED_TRACE(step.message);
        if (step.fromCreator)
            ASSERT_NO_FATAL_FAILURE(relay(ann, bo, step.message));
        else
            ASSERT_NO_FATAL_FAILURE(relay(bo, ann, step.message));
    }

    // Words typed back to back cross the nodes in the order they were typed, both ways.
    for (auto [from, to] : {std::pair{&ann, &bo}, std::pair{&bo, &ann}}) {
        for (int word = 0; word < BURST; ++word)
            from->send(GameClient::relayMessage(
                to->clientId(), R"({"an":"fw","w":"w)" + std::to_string(word) + R"(","pt":2})"));
        for (int word = 0; word < BURST; ++word)
            ASSERT_EQ(to->next(),
                      delivered(R"({"an":"fw","w":"w)" + std::to_string(word) + R"(","pt":2})"));
    }

    GameClient& leaver = GetParam().creatorLeaves ? ann : bo;
    GameClient& stayer = GetParam().creatorLeaves ? bo : ann;
    const int leaverNode = GetParam().creatorLeaves ? 0 : 1;
    // The last word typed before leaving comes before the news of the leaving.
    const std::string lastWord = R"({"an":"fw","w":"goodbye","pt":7})";
    leaver.send(GameClient::relayMessage(stayer.clientId(), lastWord));
    leaver.close();
    EXPECT_EQ(stayer.next(), delivered(lastWord));
    EXPECT_EQ(stayer.nextReply(), "res:opponent_left");
    EXPECT_FALSE(stayer.ended());

    // The room is over on both nodes: the one who stayed comes back for another match, as the
    // game does on a new connection, and meets someone new on the other node.
    GameClient again(stayer.clientId(), stayer.user());
    GameClient cy("client-cy", userNamed("Cy"));
    ASSERT_NO_FATAL_FAILURE(
        meetAcrossNodes(again, 1 - leaverNode, cy, leaverNode, GetParam().invite));
    relay(cy, again, R"({"an":"tg"})");
    relay(again, cy, R"({"an":"tg"})");
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, CrossNodeMatchTest,
    ::testing::Values(MatchCase{"QuickPairingTheOneWhoWaitedLeaves", false, true},
                      MatchCase{"QuickPairingTheOneWhoCameLeaves", false, false},
                      MatchCase{"InviteJoinedTheInviterLeaves", true, true},
                      MatchCase{"InviteJoinedTheGuestLeaves", true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(ClusterTest, ADeclineSentToTheOtherNodeReachesTheInviter) {
    GameClient ann("client-ann", userNamed("Ann"));
    ASSERT_TRUE(ann.join(url(0), SECRET));
    ann.send(ann.inviteMatchMessage(0));
    ASSERT_EQ(ann.nextReply(), "res:invite_room_created");
    const std::string roomId = textAt(ann.last(), {"roomId"});

    EXPECT_EQ(post(1, "/decline/" + std::string(32, '0')).status, 404);
    EXPECT_EQ(post(1, "/decline/" + roomId).status, 202);
    EXPECT_EQ(ann.nextReply(), "res:invite_declined");
    EXPECT_FALSE(ann.ended());
    // Declined once, the room is gone from every node.
    EXPECT_EQ(post(0, "/decline/" + roomId).status, 404);
    EXPECT_EQ(post(1, "/decline/" + roomId).status, 404);
    GameClient bo("client-bo", userNamed("Bo"));
    ASSERT_TRUE(bo.join(url(1), SECRET));
    bo.send(bo.joinMatchMessage(roomId));
    EXPECT_EQ(bo.nextReply(), "res:room_expired");
}

TEST_F(ClusterTest, AQuickRoomAcrossNodesCannotBeDeclined) {
    GameClient ann("client-ann", userNamed("Ann"));
    GameClient bo("client-bo", userNamed("Bo"));
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(ann, 0, bo, 1, false));
    const std::string roomId = textAt(ann.last(), {"room", "roomId"});
    EXPECT_EQ(post(1, "/decline/" + roomId).status, 404);
    EXPECT_EQ(post(0, "/decline/" + roomId).status, 404);
    relay(bo, ann, R"({"an":"tg"})");
}

enum class Doing { PLAYING, WAITING, INVITING };

struct TakeOverCase {
    std::string name;
    friend void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }
    Doing doing;  // what the old connection was doing when the client id came back
};

class TakeOverTest : public ClusterTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakeOverTest, AReconnectToTheOtherNodeClosesTheOldConnectionAndPlaysOn) {
    GameClient old("client-ann", userNamed("Ann"));
    GameClient bo("client-bo", userNamed("Bo"));
    ASSERT_NO_FATAL_FAILURE(joinAt({{&old, 0}, {&bo, 1}}));
    std::string inviteRoom;
    switch (GetParam().doing) {
        case Doing::PLAYING:
            ASSERT_NO_FATAL_FAILURE(meet(old, bo, false));
            break;
        case Doing::WAITING:
            old.send(old.quickMatchMessage(0));
            ASSERT_EQ(old.nextReply(), "res:room_created");
            break;
        case Doing::INVITING:
            old.send(old.inviteMatchMessage(0));
            ASSERT_EQ(old.nextReply(), "res:invite_room_created");
            inviteRoom = textAt(old.last(), {"roomId"});
            break;
    }

    // The phone comes back through the balancer on the other node: the old connection closes,
    // and what it was doing ends with it.
    GameClient fresh("client-ann", userNamed("Ann"));
    ASSERT_TRUE(fresh.join(url(1), SECRET));
    EXPECT_TRUE(old.waitForEnd());
    EXPECT_TRUE(old.closedCleanly());
    switch (GetParam().doing) {
        case Doing::PLAYING:
            EXPECT_EQ(bo.nextReply(), "res:opponent_left");
            break;
        case Doing::WAITING:
            bo.send(bo.quickMatchMessage(0));
            EXPECT_EQ(bo.nextReply(), "res:room_created");
            break;
        case Doing::INVITING:
            bo.send(bo.joinMatchMessage(inviteRoom));
            EXPECT_EQ(bo.nextReply(), "res:room_expired");
            break;
    }

    // The new connection plays a whole match with a player on the node the old one was on.
    GameClient cy("client-cy", userNamed("Cy"));
    ASSERT_TRUE(cy.join(url(0), SECRET));
    ASSERT_NO_FATAL_FAILURE(meet(cy, fresh, true));
    relay(cy, fresh, R"({"an":"gi","rule":1})");
    relay(fresh, cy, R"({"an":"gb","creator":false})");
    // Past the time in which the old node refreshes or lapses what it held, the client id is
    // still the new connection's.
    drainFor(std::chrono::duration_cast<std::chrono::milliseconds>(lossNoticed()));
    relay(cy, fresh, R"({"an":"tg"})");
    relay(fresh, cy, R"({"an":"tg"})");
    EXPECT_FALSE(fresh.ended());
    EXPECT_FALSE(bo.hasUnread());
}

INSTANTIATE_TEST_SUITE_P(OldConnections, TakeOverTest,
                         ::testing::Values(TakeOverCase{"InARoom", Doing::PLAYING},
                                           TakeOverCase{"WaitingForAQuickMatch", Doing::WAITING},
                                           TakeOverCase{"WaitingInAnInviteRoom", Doing::INVITING}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ClusterTest, ARelayNamingAPlayerOfAnotherRoomGoesNowhere) {
    GameClient ann("client-ann", userNamed("Ann")), bo("client-bo", userNamed("Bo"));
    GameClient cy("client-cy", userNamed("Cy")), di("client-di", userNamed("Di"));
    ASSERT_NO_FATAL_FAILURE(joinAt({{&ann, 0}, {&bo, 1}, {&cy, 1}, {&di, 0}}));
    ASSERT_NO_FATAL_FAILURE(meet(ann, bo, true));
    ASSERT_NO_FATAL_FAILURE(meet(cy, di, true));

    // Another room's players on the partner's node and on the sender's own node.
    ann.send(GameClient::relayMessage("client-cy", R"({"an":"fw","w":"forged","pt":99})"));
    ann.send(GameClient::relayMessage("client-di", R"({"an":"fw","w":"forged","pt":99})"));
    relay(ann, bo, R"({"an":"tg"})");
    relay(di, cy, R"({"an":"tg"})");
    drainFor(100ms);
    EXPECT_FALSE(cy.hasUnread());
    EXPECT_FALSE(di.hasUnread());
    EXPECT_FALSE(bo.hasUnread());
}

TEST_F(ClusterTest, APushTokenPresentedOnOneNodeIsPushableFromTheOther) {
    const std::string push =
        R"({"key":1,"payload":{"to":"token-Ann","priority":"high","notification":{"title":"Glyphspar",)"
        R"("body":"Your friend Bo installed Glyphspar! Challenge them to a Battle!","icon":"invite",)"
        R"("sound":"invite.mp3","color":"#e84855"}}})";
    EXPECT_EQ(post(1, "/push", push).status, 403);
    GameClient ann("client-ann", userNamed("Ann"));
    ASSERT_TRUE(ann.join(url(0), SECRET));
    EXPECT_EQ(post(1, "/push", push).status, 202);
    EXPECT_TRUE(drainUntil([&] {
        std::error_code ec;
        return !std::filesystem::is_empty(folder / "node-1/pushes", ec) && !ec;
    }));
}

struct VanishCase {
    std::string name;
    friend void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }
    int signal;
};

class VanishingPartnerTest : public ClusterTest,
                             public ::testing::WithParamInterface<VanishCase> {};

// An independent client holds a quick match on one node and vanishes; its partner on the other
// node hears of it from the node that held it.
TEST_P(VanishingPartnerTest, ThePartnerOnTheOtherNodeHearsOpponentLeftWithinThePongWait) {
    ChildProcess other({PYTHON, WG_SERVER_TEST_SCRIPT, "hold", std::to_string(nodes[0].port),
                        SECRET, "client-python"},
                       folder / "hold.log");
    ASSERT_TRUE(drainUntil([&] {
        return other.output().find("room_created") != std::string::npos || !other.running();
    }));
    ASSERT_TRUE(other.running()) << other.output();

    GameClient bo("client-bo", userNamed("Bo"));
    ASSERT_TRUE(bo.join(url(1), SECRET));
    bo.send(bo.quickMatchMessage(0));
    ASSERT_EQ(bo.nextReply(), "res:room_connected");
    EXPECT_EQ(textAt(bo.last(), {"room", "p1", "clientId"}), "client-python");
    bo.send(GameClient::relayMessage("client-python", R"({"an":"gi","rule":1})"));
    ASSERT_TRUE(drainUntil([&] { return other.output().find("\"gi\"") != std::string::npos; }))
        << other.output();

    const auto vanished = Clock::now();
    other.signal(GetParam().signal);
    EXPECT_EQ(bo.nextReply(), "res:opponent_left");
    EXPECT_LT(Clock::now() - vanished, lossNoticed());
    EXPECT_FALSE(bo.ended());
}

INSTANTIATE_TEST_SUITE_P(Clients, VanishingPartnerTest,
                         ::testing::Values(VanishCase{"KilledWithSigkill", SIGKILL},
                                           VanishCase{"FrozenAndAnsweringNoPing", SIGSTOP}),
                         [](const auto& info) { return info.param.name; });

class ThreeNodeTest : public ClusterTest {
protected:
    int nodeCount() const override { return 3; }
};

TEST_F(ThreeNodeTest, OfTwoGuestsOnTwoNodesJoiningAtOnceOneGetsTheRoom) {
    GameClient ann("client-ann", userNamed("Ann"));
    GameClient bo("client-bo", userNamed("Bo"));
    GameClient cy("client-cy", userNamed("Cy"));
    ASSERT_NO_FATAL_FAILURE(joinAt({{&ann, 0}, {&bo, 1}, {&cy, 2}}));
    ann.send(ann.inviteMatchMessage(0));
    ASSERT_EQ(ann.nextReply(), "res:invite_room_created");
    const std::string roomId = textAt(ann.last(), {"roomId"});

    bo.send(bo.joinMatchMessage(roomId));
    cy.send(cy.joinMatchMessage(roomId));
    const std::string boReply = bo.nextReply();
    const std::string cyReply = cy.nextReply();
    ASSERT_EQ(std::set<std::string>({boReply, cyReply}),
              std::set<std::string>({"res:room_connected", "res:room_expired"}));
    GameClient& guest = boReply == "res:room_connected" ? bo : cy;
    GameClient& refused = boReply == "res:room_connected" ? cy : bo;
    ASSERT_EQ(ann.nextReply(), "res:room_connected");
    EXPECT_EQ(textAt(ann.last(), {"room", "p2", "clientId"}), guest.clientId());
    relay(ann, guest, R"({"an":"gi","rule":2})");
    relay(guest, ann, R"({"an":"tg"})");
    drainFor(100ms);
    EXPECT_FALSE(ann.hasUnread());
    EXPECT_FALSE(refused.hasUnread());
}

struct KillCase {
    std::string name;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
    std::string nodeId;  // the name the killed node comes back under; empty: a fresh one
};

class KilledNodeTest : public ClusterTest, public ::testing::WithParamInterface<KillCase> {
protected:
    int nodeCount() const override { return 0; }
    std::vector<std::string> naming() const {
        if (GetParam().nodeId.empty()) return {};
        return {"WORDCHAIN_SERVER_NODE_ID=" + GetParam().nodeId};
    }
};

TEST_P(KilledNodeTest, ItsPartnersHearOpponentLeftWithinThePongWaitAndItComesBackClean) {
    ASSERT_NO_FATAL_FAILURE(startNodes(1, naming()));
    ASSERT_NO_FATAL_FAILURE(startNodes(3));
    // Two rooms across the node that dies, one with its creator there and one with its guest,
    // and two players left waiting on it.
    GameClient ann("client-ann", userNamed("Ann")), bo("client-bo", userNamed("Bo"));
    GameClient cy("client-cy", userNamed("Cy")), di("client-di", userNamed("Di"));
    GameClient eve("client-eve", userNamed("Eve")), fay("client-fay", userNamed("Fay"));
    ASSERT_NO_FATAL_FAILURE(
        joinAt({{&ann, 0}, {&bo, 1}, {&cy, 2}, {&di, 0}, {&eve, 0}, {&fay, 0}}));
    ASSERT_NO_FATAL_FAILURE(meet(ann, bo, false));
    ASSERT_NO_FATAL_FAILURE(meet(cy, di, true));
    relay(bo, ann, R"({"an":"fw","w":"spring","pt":6})");
    relay(di, cy, R"({"an":"fw","w":"garden","pt":6})");
    eve.send(eve.inviteMatchMessage(0));
    ASSERT_EQ(eve.nextReply(), "res:invite_room_created");
    const std::string eveRoom = textAt(eve.last(), {"roomId"});
    fay.send(fay.quickMatchMessage(0));
    ASSERT_EQ(fay.nextReply(), "res:room_created");

    const auto killed = Clock::now();
    killNode(0);
    // It comes back at once, as a supervisor restarts it: node 3.
    ASSERT_NO_FATAL_FAILURE(startNodes(4, naming()));
    EXPECT_EQ(bo.nextReply(), "res:opponent_left");
    EXPECT_LT(Clock::now() - killed, lossNoticed());
    EXPECT_EQ(cy.nextReply(), "res:opponent_left");
    EXPECT_LT(Clock::now() - killed, lossNoticed());
    EXPECT_FALSE(bo.ended());
    EXPECT_FALSE(cy.ended());

    // Nothing the dead node held pairs anyone: not its waiting player, not its invite room.
    GameClient gus("client-gus", userNamed("Gus"));
    ASSERT_TRUE(gus.join(url(3), SECRET));
    gus.send(gus.joinMatchMessage(eveRoom));
    EXPECT_EQ(gus.nextReply(), "res:room_expired");
    GameClient boAgain(bo.clientId(), bo.user()), cyAgain(cy.clientId(), cy.user());
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(boAgain, 1, cyAgain, 2, false));
    relay(boAgain, cyAgain, R"({"an":"gi","rule":1})");
    relay(cyAgain, boAgain, R"({"an":"tg"})");
    // The players it had come back, one to it and one to another node, and meet across them.
    GameClient annAgain(ann.clientId(), ann.user()), diAgain(di.clientId(), di.user());
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(annAgain, 3, diAgain, 1, true));
    relay(annAgain, diAgain, R"({"an":"gi","rule":3})");
    relay(diAgain, annAgain, R"({"an":"tg"})");
}

INSTANTIATE_TEST_SUITE_P(Restarts, KilledNodeTest,
                         ::testing::Values(KillCase{"UnderAFreshName", ""},
                                           KillCase{"UnderItsConfiguredName", "node-a"}),
                         [](const auto& info) { return info.param.name; });

struct OutageCase {
    std::string name;
    friend void PrintTo(const OutageCase& c, std::ostream* os) { *os << c.name; }
    bool frozen;  // frozen with what it holds and let go on, or killed and started again empty
};

class RedisOutageTest : public ClusterTest, public ::testing::WithParamInterface<OutageCase> {};

TEST_P(RedisOutageTest, RoomsEndCleanlyAndNewMatchesWorkOnceItIsBack) {
    GameClient ann("client-ann", userNamed("Ann")), bo("client-bo", userNamed("Bo"));
    GameClient cy("client-cy", userNamed("Cy")), di("client-di", userNamed("Di"));
    GameClient gus("client-gus", userNamed("Gus"));
    ASSERT_NO_FATAL_FAILURE(joinAt({{&ann, 0}, {&bo, 1}, {&cy, 0}, {&di, 1}, {&gus, 1}}));
    ASSERT_NO_FATAL_FAILURE(meet(ann, bo, false));
    relay(bo, ann, R"({"an":"gi","rule":1})");
    cy.send(cy.inviteMatchMessage(0));
    ASSERT_EQ(cy.nextReply(), "res:invite_room_created");
    di.send(di.quickMatchMessage(0));
    ASSERT_EQ(di.nextReply(), "res:room_created");

    const std::vector<std::size_t> linksBack = countInLogs(LINK_BACK);
    const auto stopped = Clock::now();
    if (GetParam().frozen)
        redis.signal(SIGSTOP);
    else
        redis.kill();
    // Both players of the room still connected hear the end; the waiting players' waits end.
    for (GameClient* player : {&ann, &bo}) {
        EXPECT_EQ(player->nextReply(), "res:opponent_left") << player->clientId();
        EXPECT_LT(Clock::now() - stopped, lossNoticed()) << player->clientId();
    }
    for (GameClient* player : {&cy, &di}) {
        EXPECT_EQ(player->nextReply(), "res:room_expired") << player->clientId();
        EXPECT_LT(Clock::now() - stopped, lossNoticed()) << player->clientId();
    }
    for (GameClient* player : {&ann, &bo, &cy, &di}) EXPECT_FALSE(player->ended());
    // A match asked for while Redis is away is not left waiting either.
    gus.send(gus.quickMatchMessage(0));
    EXPECT_EQ(gus.nextReply(), "res:room_expired");

    drainFor(
        std::chrono::duration_cast<std::chrono::milliseconds>(OUTAGE - (Clock::now() - stopped)));
    if (GetParam().frozen)
        redis.signal(SIGCONT);
    else
        ASSERT_TRUE(redis.restart());
    ASSERT_TRUE(waitForLogInEveryNode(LINK_BACK, linksBack))
        << nodes[0].process->output() << nodes[1].process->output();

    // The players come back for new matches across the nodes, none of them paired with what
    // the store held before.
    GameClient annAgain(ann.clientId(), ann.user()), boAgain(bo.clientId(), bo.user());
    GameClient cyAgain(cy.clientId(), cy.user()), diAgain(di.clientId(), di.user());
    ASSERT_NO_FATAL_FAILURE(joinAt({{&annAgain, 0}, {&boAgain, 1}, {&cyAgain, 0}, {&diAgain, 1}}));
    ASSERT_NO_FATAL_FAILURE(meet(annAgain, boAgain, false));
    relay(annAgain, boAgain, R"({"an":"gi","rule":2})");
    relay(boAgain, annAgain, R"({"an":"tg"})");
    ASSERT_NO_FATAL_FAILURE(meet(diAgain, cyAgain, true));
    relay(diAgain, cyAgain, R"({"an":"tg"})");
    relay(cyAgain, diAgain, R"({"an":"tg"})");
    boAgain.close();
    EXPECT_EQ(annAgain.nextReply(), "res:opponent_left");
}

INSTANTIATE_TEST_SUITE_P(Stops, RedisOutageTest,
                         ::testing::Values(OutageCase{"KilledAndStartedAgain", false},
                                           OutageCase{"FrozenAndResumed", true}),
                         [](const auto& info) { return info.param.name; });

// Redis cuts a subscriber that falls behind (its output buffer limit) and the server stays up:
// what the channel carried may be lost, so a node takes the cut as a lost link.
TEST_F(ClusterTest, ASubscriberCutByRedisEndsTheRoomsAndTheNodesLinkAgain) {
    GameClient ann("client-ann", userNamed("Ann")), bo("client-bo", userNamed("Bo"));
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(ann, 0, bo, 1, false));
    relay(ann, bo, R"({"an":"gi","rule":1})");

    const std::vector<std::size_t> linksBack = countInLogs(LINK_BACK);
    RedisLink operatorLink;
    std::string error;
    ASSERT_TRUE(operatorLink.open("127.0.0.1", redis.port(), "", WAIT_LIMIT.count(), error))
        << error;
    const auto cut = Clock::now();
    const RedisLink::Reply killed = operatorLink.command({"CLIENT", "KILL", "TYPE", "pubsub"});
    ASSERT_TRUE(killed && killed->type == REDIS_REPLY_INTEGER && killed->integer > 0);
    for (GameClient* player : {&ann, &bo}) {
        EXPECT_EQ(player->nextReply(), "res:opponent_left") << player->clientId();
        EXPECT_LT(Clock::now() - cut, lossNoticed()) << player->clientId();
    }
    ASSERT_TRUE(waitForLogInEveryNode(LINK_BACK, linksBack))
        << nodes[0].process->output() << nodes[1].process->output();

    GameClient annAgain(ann.clientId(), ann.user()), boAgain(bo.clientId(), bo.user());
    ASSERT_NO_FATAL_FAILURE(meetAcrossNodes(annAgain, 0, boAgain, 1, true));
    relay(annAgain, boAgain, R"({"an":"gi","rule":2})");
    relay(boAgain, annAgain, R"({"an":"tg"})");
}

}  // namespace
}  // namespace servertest
