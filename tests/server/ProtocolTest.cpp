// The game's own client against the server: every reply in the order the client relies on.

#include "tests/server/GameClient.h"
#include "tests/server/ServerFixture.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <regex>

namespace servertest {
namespace {

using namespace std::chrono_literals;

// regex_match has to cover the whole text, so an id is exactly 32 characters of 0-9 and a-f; 31 or
// 33 characters, or a capital letter, are refused.
bool isId(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9a-f]{32}"));
}

// The Writer puts no blanks between tokens and keeps the members in their parsed order, so two
// values give the same text only when their member order agrees too. The tests use this to compare
// whole objects as one string.
std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

GameUser otherUser() {
    GameUser bo;
    bo.userId = "ak2002";
    bo.name = "Bo";
    bo.messagingToken = "token-bo";
    bo.xp = 140;
    bo.icon = 9;
    return bo;
}

// SetUp starts the server with the settings as they stand, so a test that needs other settings has
// to derive from ServerFixture and call start() itself, as ExpiryTest and PairingTest do.
class ProtocolTest : public ServerFixture {
protected:
    void SetUp() override { start(); }

    // A and B in a room of two, each having read its "room_connected".
    void pairUp(GameClient& a, GameClient& b) {
        // The ASSERT_ macros leave by a plain return, so this helper has to be void.
        ASSERT_TRUE(a.join(url(), SECRET));
        ASSERT_TRUE(b.join(url(), SECRET));
        // The first player must have its room_created before the second one asks; otherwise the
        // second could be the one who waits, and p1 and p2 would change places.
        a.send(a.quickMatchMessage(a.user().xp));
        ASSERT_EQ(a.nextReply(), "res:room_created");
        b.send(b.quickMatchMessage(b.user().xp));
        ASSERT_EQ(a.nextReply(), "res:room_connected");
        ASSERT_EQ(b.nextReply(), "res:room_connected");
    }
};

// Each step reads its reply before the next message goes out, so a reply that is missing, doubled
// or out of order fails at its own step.
TEST_F(ProtocolTest, AQuickMatchGivesEveryReplyInOrderAndRelaysBothWays) {
    GameClient ann("client-ann");
    GameClient bo("client-bo", otherUser());

    ASSERT_TRUE(ann.open(url()));
    ann.send(ann.authMessage(SECRET));
    ASSERT_EQ(ann.nextReply(), "res:auth_success");
    EXPECT_TRUE(isId(ann.last()["authToken"].GetString()));
    const std::string annToken = ann.last()["authToken"].GetString();
    ASSERT_TRUE(bo.join(url(), SECRET));
    EXPECT_NE(bo.token(), annToken);

    // The game's quick match has the token of its own auth_success.
    ann.send(
        R"({"authToken":")" + annToken +
        R"(","clientId":"client-ann","an":"quick_match","criteria":{"namespace":"glyphspar","xp":120}})");
    // Nobody is waiting yet, so Ann gets room_created. Bo's xp of 140 is 20 from her 120, near
    // enough to be paired as he asks.
    EXPECT_EQ(ann.nextReply(), "res:room_created");
    bo.send(bo.quickMatchMessage(140));

    ASSERT_EQ(ann.nextReply(), "res:room_connected");
    const std::string announcement = compact(ann.last());
    ASSERT_EQ(bo.nextReply(), "res:room_connected");
    EXPECT_EQ(compact(bo.last()), announcement);
    const rapidjson::Value& room = bo.last()["room"];
    EXPECT_TRUE(isId(room["roomId"].GetString()));
    // "0" marks a quick-match room, and the invite test expects "1"; both are strings, not
    // numbers.
    EXPECT_STREQ(room["invited"].GetString(), "0");
    // The one who waited first is p1; each player is the "user" of its auth plus "clientId".
    EXPECT_EQ(compact(room["p1"]),
              R"({"userId":"fb1001","name":"Ann","iconURL":"http://pictures.invalid/ann.jpg",)"
              R"("messagingToken":"token-ann","xp":120,"wins":3,"losses":1,"newWords":4,)"
              R"("storyIndex":2,"icon":5,"mp_ver":4,"clientId":"client-ann"})");
    EXPECT_STREQ(room["p2"]["userId"].GetString(), "ak2002");
    EXPECT_STREQ(room["p2"]["clientId"].GetString(), "client-bo");

    // The in-game messages exactly as the game formats them, in both directions.
    const struct {
        GameClient* from;
        GameClient* to;
        // Some messages have blanks, as in "pt" : 6, while delivered has none: what arrives is the
        // JSON written anew inside "da", not the bytes that were sent.
        std::string message;
        std::string delivered;
    } relays[] = {
        {&ann, &bo, R"({"an":"gi", "rule":3})", R"({"res":"nm","da":{"an":"gi","rule":3}})"},
        {&bo, &ann, R"({"an":"gb","creator":false})",
         R"({"res":"nm","da":{"an":"gb","creator":false}})"},
        {&ann, &bo, R"({"an":"fw","w":"spring", "pt" : 6})",
         R"({"res":"nm","da":{"an":"fw","w":"spring","pt":6}})"},
        {&bo, &ann, R"({"an":"tg"})", R"({"res":"nm","da":{"an":"tg"}})"},
        {&bo, &ann, R"({"an":"emoji_used","emoji":"e12"})",
         R"({"res":"nm","da":{"an":"emoji_used","emoji":"e12"}})"},
        {&ann, &bo, R"({"an":"request_rematch"})", R"({"res":"nm","da":{"an":"request_rematch"}})"},
        {&bo, &ann, R"({"an":"rematch_accepted"})",
         R"({"res":"nm","da":{"an":"rematch_accepted"}})"},
        // The room lives on after the rematch: the next match relays on the same connections.
        {&ann, &bo, R"({"an":"gi", "rule":0})", R"({"res":"nm","da":{"an":"gi","rule":0}})"},
    };
    for (const auto& relay : relays) {
        SCOPED_TRACE(relay.message);
        relay.from->send(GameClient::relayMessage(relay.to->clientId(), relay.message));
        // next() gives the raw text where nextReply() gives only the kind and name, so the whole
        // relay is compared.
        EXPECT_EQ(relay.to->next(), relay.delivered);
    }

    // A close counts as leaving: the partner is told, and the one who closed has nothing left to
    // read.
    ann.close();
    EXPECT_EQ(bo.nextReply(), "res:opponent_left");
    EXPECT_FALSE(ann.hasUnread());
}

// An invite room is not filled by matching: the inviter gets its id in the reply, and the guest
// has to send that id back to get in.
TEST_F(ProtocolTest, AnInviteRoomIsJoinedByItsRoomId) {
    GameClient ann("client-ann");
    GameClient bo("client-bo", otherUser());
    ASSERT_TRUE(ann.join(url(), SECRET));
    ASSERT_TRUE(bo.join(url(), SECRET));

    ann.send(ann.inviteMatchMessage(0));
    ASSERT_EQ(ann.nextReply(), "res:invite_room_created");
    // The id stands at the top level of this reply; in room_connected it is inside "room". It is
    // copied because Ann's next reply takes the place of this one.
    const std::string roomId = ann.last()["roomId"].GetString();
    EXPECT_TRUE(isId(roomId));

    bo.send(bo.joinMatchMessage(roomId));
    ASSERT_EQ(bo.nextReply(), "res:room_connected");
    ASSERT_EQ(ann.nextReply(), "res:room_connected");
    const rapidjson::Value& room = ann.last()["room"];
    // roomId is a std::string, so EXPECT_EQ compares the text; two C strings need EXPECT_STREQ,
    // since EXPECT_EQ would compare their addresses.
    EXPECT_EQ(room["roomId"].GetString(), roomId);
    EXPECT_STREQ(room["invited"].GetString(), "1");
    EXPECT_STREQ(room["p1"]["clientId"].GetString(), "client-ann");  // the inviter draws the rule
    EXPECT_STREQ(room["p2"]["clientId"].GetString(), "client-bo");

    bo.send(GameClient::relayMessage("client-ann", R"({"an":"tg"})"));
    EXPECT_EQ(ann.next(), R"({"res":"nm","da":{"an":"tg"}})");

    // A second guest finds the room taken.
    GameClient cy("client-cy");
    ASSERT_TRUE(cy.join(url(), SECRET));
    cy.send(cy.joinMatchMessage(roomId));
    EXPECT_EQ(cy.nextReply(), "res:room_expired");

    bo.close();
    EXPECT_EQ(ann.nextReply(), "res:opponent_left");
}

TEST_F(ProtocolTest, ADeclineReachesTheInviterAndOnlyForAWaitingInviteRoom) {
    GameClient ann("client-ann");
    ASSERT_TRUE(ann.join(url(), SECRET));
    ann.send(ann.inviteMatchMessage(0));
    ASSERT_EQ(ann.nextReply(), "res:invite_room_created");
    const std::string roomId = ann.last()["roomId"].GetString();

    // 32 zeros have the form of an id but name no room; the empty id of the next request gets the
    // same 404.
    EXPECT_EQ(post("/decline/" + std::string(32, '0')).status, 404);
    EXPECT_EQ(post("/decline/").status, 404);
    EXPECT_EQ(post("/decline/" + roomId).status, 202);
    EXPECT_EQ(ann.nextReply(), "res:invite_declined");
    // Declined once, the room is gone: the answer is the same as for a wrong id.
    EXPECT_EQ(post("/decline/" + roomId).status, 404);

    GameClient bo("client-bo", otherUser());
    ASSERT_TRUE(bo.join(url(), SECRET));
    bo.send(bo.joinMatchMessage(roomId));
    EXPECT_EQ(bo.nextReply(), "res:room_expired");
}

TEST_F(ProtocolTest, AQuickRoomCannotBeDeclined) {
    GameClient ann("client-ann");
    GameClient bo("client-bo", otherUser());
    pairUp(ann, bo);
    const std::string roomId = ann.last()["room"]["roomId"].GetString();
    // The room id is real, but a quick room takes no decline: the answer is 404 as for an unknown
    // id, and the relay after it shows that the room still stands.
    EXPECT_EQ(post("/decline/" + roomId).status, 404);
    bo.send(GameClient::relayMessage("client-ann", R"({"an":"tg"})"));
    EXPECT_EQ(ann.next(), R"({"res":"nm","da":{"an":"tg"}})");
}

// PrintTo, found through its argument's type, lets GoogleTest print the case's name instead of its
// raw bytes; the other case structs do the same.
struct ExpiryCase {
    std::string name;
    friend void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.name; }
    bool invite;
};

class ExpiryTest : public ServerFixture, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiryTest, NobodyComingInTimeEndsTheWaitAndItsRoomId) {
    // Both waits end after 0.4 s, which keeps the test short; the settings have to be in place
    // before start().
    settings.quickMatchExpirySeconds = 0.4;
    settings.inviteExpirySeconds = 0.4;
    start();
    GameClient ann("client-ann");
    ASSERT_TRUE(ann.join(url(), SECRET));
    ann.send(GetParam().invite ? ann.inviteMatchMessage(0) : ann.quickMatchMessage(120));
    ASSERT_EQ(ann.nextReply(), GetParam().invite ? "res:invite_room_created" : "res:room_created");
    const std::string roomId = GetParam().invite ? ann.last()["roomId"].GetString() : "";
    EXPECT_EQ(ann.nextReply(), "res:room_expired");

    GameClient bo("client-bo", otherUser());
    ASSERT_TRUE(bo.join(url(), SECRET));
    if (GetParam().invite) {
        EXPECT_EQ(post("/decline/" + roomId).status, 404);
        bo.send(bo.joinMatchMessage(roomId));
        EXPECT_EQ(bo.nextReply(), "res:room_expired");
    } else {
        // The expired waiter is not paired any more.
        bo.send(bo.quickMatchMessage(120));
        // Bo asks with Ann's own xp, 120, and would be paired at once if she were still waiting;
        // room_created shows that he waits alone.
        EXPECT_EQ(bo.nextReply(), "res:room_created");
        // Gives a stray message to Ann 100 ms to arrive, well before Bo's own wait of 0.4 s ends.
        drainFor(100ms);
        EXPECT_FALSE(ann.hasUnread());
    }
}

// The last argument names each instance after its case, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rooms, ExpiryTest,
                         ::testing::Values(ExpiryCase{"QuickMatch", false},
                                           ExpiryCase{"InviteRoom", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProtocolTest, AJoinOfAnUnknownRoomIsExpired) {
    GameClient bo("client-bo", otherUser());
    ASSERT_TRUE(bo.join(url(), SECRET));
    bo.send(bo.joinMatchMessage("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(bo.nextReply(), "res:room_expired");
}

// Requests that break the rules get an "err" and change nothing: the same connection's correct
// request afterwards works as if they had never come.
struct RefusedCase {
    std::string name;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    // A function, not a text, because the tokens exist only after both clients have joined; self
    // is the sender Bo, other the waiting Ann.
    std::function<std::string(const GameClient& self, const GameClient& other)> message;
    std::string reply;
};

class RefusedRequestTest : public ServerFixture,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequestTest, GetsAnErrAndNothingElseHappens) {
    start();
    GameClient ann("client-ann");
    GameClient bo("client-bo", otherUser());
    ASSERT_TRUE(ann.join(url(), SECRET));
    ASSERT_TRUE(bo.join(url(), SECRET));
    // Ann waits with xp 0, which pairs with anyone, so a wrongly accepted request of Bo's would
    // show as a message to her.
    ann.send(ann.quickMatchMessage(0));
    ASSERT_EQ(ann.nextReply(), "res:room_created");

    bo.send(GetParam().message(bo, ann));
    EXPECT_EQ(bo.nextReply(), GetParam().reply);
    drainFor(100ms);
    EXPECT_FALSE(ann.hasUnread()) << "nobody was paired";

    // The refusal left the connection open and Bo's token valid, so the correct request is paired
    // with the still waiting Ann.
    bo.send(bo.quickMatchMessage(0));
    EXPECT_EQ(bo.nextReply(), "res:room_connected");
    EXPECT_EQ(ann.nextReply(), "res:room_connected");
}

// The search goes on behind the inserted text, so a replacement that contains the search text is
// not replaced again: "aa" with "a" to "ba" becomes "baa", then "baba", and ends. The search text
// must not be empty, or the loop would find a match at each position without end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The rows show what a token is bound to: with Ann's token, Ann's client id, or both together,
// Bo's connection gets bad_token. UnknownRequest carries no token and still gets unknown_request,
// so the request's name is judged first. ASecondAuth is refused even with the right secret.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRequestTest,
    ::testing::Values(
        RefusedCase{"AnotherConnectionsToken",
                    [](const GameClient& self, const GameClient& other) {
                        return replaceAll(self.quickMatchMessage(0), self.token(), other.token());
                    },
                    "err:bad_token"},
        RefusedCase{"AnotherClientId",
                    [](const GameClient& self, const GameClient& other) {
                        return replaceAll(self.quickMatchMessage(0), self.clientId(),
                                          other.clientId());
                    },
                    "err:bad_token"},
        RefusedCase{
            "BothOfAnotherPlayer",
            [](const GameClient&, const GameClient& other) { return other.quickMatchMessage(0); },
            "err:bad_token"},
        RefusedCase{"NoToken",
                    [](const GameClient& self, const GameClient&) {
                        return replaceAll(self.quickMatchMessage(0), self.token(), "");
                    },
                    "err:bad_token"},
        RefusedCase{"NoCriteria",
                    [](const GameClient& self, const GameClient&) {
                        return R"({"authToken":")" + self.token() + R"(","clientId":")" +
                               self.clientId() + R"(","an":"quick_match"})";
                    },
                    "err:bad_request"},
        RefusedCase{"NotJson", [](const GameClient&, const GameClient&) { return "{\"an\":"; },
                    "err:bad_request"},
        RefusedCase{"UnknownRequest",
                    [](const GameClient&, const GameClient&) { return R"({"an":"steal"})"; },
                    "err:unknown_request"},
        RefusedCase{
            "ASecondAuth",
            [](const GameClient& self, const GameClient&) { return self.authMessage(SECRET); },
            "err:already_authenticated"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProtocolTest, AWrongSecretGetsAnErrAndNoToken) {
    GameClient ann("client-ann");
    ASSERT_TRUE(ann.open(url()));
    ann.send(ann.authMessage("ffffffffffffffffffffffffffffffff"));
    EXPECT_EQ(ann.nextReply(), "err:auth_failed");
    // Without a token nothing can be asked.
    ann.send(ann.quickMatchMessage(0));
    // The failed login leaves the connection open: the next request is still answered, but with
    // not_authenticated. It does not add to the failure count, which stays at 1.
    EXPECT_EQ(ann.nextReply(), "err:not_authenticated");
    EXPECT_EQ(metric("wordchain_auth_failures_total"), 1);
}

TEST_F(ProtocolTest, ASecondAuthenticationTakesTheClientIdOver) {
    GameClient old("client-ann");
    GameClient bo("client-bo", otherUser());
    pairUp(old, bo);

    // The phone comes back on a new connection: the old one closes and its room ends.
    GameClient fresh("client-ann");
    ASSERT_TRUE(fresh.join(url(), SECRET));
    EXPECT_TRUE(old.waitForEnd());
    // The old room is not handed to the new connection: Bo is told that his opponent left, just as
    // after a close.
    EXPECT_EQ(bo.nextReply(), "res:opponent_left");

    // The old connection's late close unbound nothing: the new one plays a whole match.
    GameClient cy("client-cy");
    ASSERT_TRUE(cy.join(url(), SECRET));
    fresh.send(fresh.inviteMatchMessage(0));
    ASSERT_EQ(fresh.nextReply(), "res:invite_room_created");
    cy.send(cy.joinMatchMessage(fresh.last()["roomId"].GetString()));
    ASSERT_EQ(cy.nextReply(), "res:room_connected");
    ASSERT_EQ(fresh.nextReply(), "res:room_connected");
    cy.send(GameClient::relayMessage("client-ann", R"({"an":"tg"})"));
    EXPECT_EQ(fresh.next(), R"({"res":"nm","da":{"an":"tg"}})");
    fresh.send(GameClient::relayMessage("client-cy", R"({"an":"tg"})"));
    EXPECT_EQ(cy.next(), R"({"res":"nm","da":{"an":"tg"}})");
    EXPECT_FALSE(fresh.ended());
}

TEST_F(ProtocolTest, ARelayGoesOnlyToTheSendersPartner) {
    GameClient ann("client-ann");
    GameClient bo("client-bo", otherUser());
    pairUp(ann, bo);
    GameClient cy("client-cy");
    GameClient di("client-di");
    pairUp(cy, di);

    ann.send(GameClient::relayMessage("client-cy", R"({"an":"fw","w":"forged", "pt" : 99})"));
    ann.send(GameClient::relayMessage("", R"({"an":"tg"})"));
    // Sent last, after the two misaddressed messages. Had one of those reached Bo, he would have a
    // message too many, which hasUnread() would show after the 100 ms.
    ann.send(GameClient::relayMessage("client-bo", R"({"an":"tg"})"));
    EXPECT_EQ(bo.next(), R"({"res":"nm","da":{"an":"tg"}})");
    drainFor(100ms);
    EXPECT_FALSE(cy.hasUnread());
    EXPECT_FALSE(di.hasUnread());
    EXPECT_FALSE(bo.hasUnread());
    // An empty "to" counts as forged_to like a wrong one, hence 2; the one relay that went through
    // makes 1.
    EXPECT_EQ(metric("wordchain_drops_total{reason=\"forged_to\"}"), 2);
    EXPECT_EQ(metric("wordchain_relays_total"), 1);
}

struct PairingCase {
    std::string name;
    friend void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }
    int first, second, third;    // the xp of three players who ask one after the other
    std::string partnerOfThird;  // the client id the third is paired with, empty: nobody yet
};

class PairingTest : public ServerFixture, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(PairingTest, PairsByNearestXpWithinTheWindow) {
    settings.xpWindow = 50;
    // Without widening, the window stays at 50 however long the test takes, so the outcome depends
    // on the three xp values alone.
    settings.xpWidenPerSecond = 0;
    start();
    const PairingCase& c = GetParam();
    GameClient one("client-one"), two("client-two"), three("client-three");
    ASSERT_TRUE(one.join(url(), SECRET));
    ASSERT_TRUE(two.join(url(), SECRET));
    ASSERT_TRUE(three.join(url(), SECRET));
    one.send(one.quickMatchMessage(c.first));
    ASSERT_EQ(one.nextReply(), "res:room_created");
    two.send(two.quickMatchMessage(c.second));
    // The first two are 200 apart in each row, so the second cannot be paired with the first and
    // waits as well.
    ASSERT_EQ(two.nextReply(), "res:room_created");
    three.send(three.quickMatchMessage(c.third));
    if (c.partnerOfThird.empty()) {
        EXPECT_EQ(three.nextReply(), "res:room_created");
        return;
    }
    ASSERT_EQ(three.nextReply(), "res:room_connected");
    // The one who waited is p1, and the third, who completes the room, is p2.
    EXPECT_EQ(three.last()["room"]["p1"]["clientId"].GetString(), c.partnerOfThird);
    EXPECT_STREQ(three.last()["room"]["p2"]["clientId"].GetString(), "client-three");
}

// With 100 and 300 waiting, 290 is 190 from the first and 10 from the second, so it joins
// client-two; 200 is 100 from both, over the window of 50; 0 ignores the window and takes the one
// who came first.
INSTANTIATE_TEST_SUITE_P(Xp, PairingTest,
                         ::testing::Values(PairingCase{"NearestOfTwo", 100, 300, 290, "client-two"},
                                           PairingCase{"OutsideTheWindow", 100, 300, 200, ""},
                                           PairingCase{"ZeroPairsWithAnyoneFirstCome", 100, 300, 0,
                                                       "client-one"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ServerFixture, TheWindowWidensWithWaitingTime) {
    settings.xpWindow = 10;
    // A window of 10 that grows by 400 a second spans the gap of 300 after (300 - 10) / 400, about
    // 0.73 s.
    settings.xpWidenPerSecond = 400;
    start();
    GameClient one("client-one"), two("client-two");
    ASSERT_TRUE(one.join(url(), SECRET));
    ASSERT_TRUE(two.join(url(), SECRET));
    one.send(one.quickMatchMessage(100));
    ASSERT_EQ(one.nextReply(), "res:room_created");
    two.send(two.quickMatchMessage(400));
    // Too far apart at first; the sweep pairs them once the window has grown.
    EXPECT_EQ(two.nextReply(), "res:room_created");
    EXPECT_EQ(two.nextReply(), "res:room_connected");
    EXPECT_EQ(one.nextReply(), "res:room_connected");
    // Being paired later by the sweep does not change the roles: the one who asked first is p1.
    EXPECT_STREQ(one.last()["room"]["p1"]["clientId"].GetString(), "client-one");
}

}  // namespace
}  // namespace servertest
