// The match-server client against scripted servers on loopback: what it sends, byte for byte,
// how each reply turns into events and the match parameter map, and how every connection ends.

#include "tests/multiplayer/ClientFixture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/MatchKeys.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace mptest {
namespace {

using namespace events;
using Events = std::vector<std::string>;

// The first text the client sends on a new connection, held as one literal because the tests
// compare it as text: a changed member order, an added space or a number turned into a string
// fails them. Its values are those of the fixture's player, so a change there has to be repeated
// here.
constexpr const char* kAuthMessage =
    R"({"an":"auth","secretKey":"0123456789abcdef0123456789abcdef","clientId":"device-7",)"
    R"("user":{"userId":"fb1001","name":"Ann Lee","iconURL":"http://pictures.invalid/ann.jpg",)"
    R"("messagingToken":"push-token-7","xp":120,"wins":3,"losses":1,"newWords":0,)"
    R"("storyIndex":1,"icon":1,"mp_ver":4}})";
// Answered with EVENT_MP_WAITING_ON_OPPONENT and leaves the connection open, which makes it useful
// as a harmless last reply: once its event is in, the replies said before it have been handled.
constexpr const char* kRoomCreated = R"({"res":"room_created"})";

// A room announcement whose p1 and p2 are the given player objects.
std::string roomConnected(const std::string& p1, const std::string& p2,
                          const std::string& invited = R"("invited":"0",)") {
    // The parts are pasted in as raw JSON, so p1 and p2 must be complete values and a non-empty
    // invited must bring its own trailing comma. Passing "" for it leaves the member out
    // altogether and the text is still valid JSON.
    return R"({"res":"room_connected","room":{"roomId":"room-5",)" + invited + R"("p1":)" + p1 +
           R"(,"p2":)" + p2 + "}}";
}

// The clientId is what marks this player as the running device. It has to equal the id the fixture
// gives the client, or the announcements would be read as a room between two strangers.
const std::string kThisDevice =
    R"({"userId":"fb1001","name":"Ann Lee","xp":120,"icon":1,"mp_ver":4,"clientId":"device-7"})";
// Carries more than the client keeps: wins, losses, newWords, storyIndex, the picture and the
// messaging token have no line in the expected maps, while the id, name, xp, icon, mp_ver and
// clientId do.
const std::string kOpponent =
    R"({"userId":"fb2002","name":"Bo Ray","iconURL":"https://pictures.invalid/bo.jpg",)"
    R"("messagingToken":"push-bo","xp":340,"wins":9,"losses":4,"newWords":2,"storyIndex":5,)"
    R"("icon":7,"mp_ver":3,"clientId":"device-bo"})";

// The map as sorted lines, so a failure shows which key differs.
std::vector<std::string> lines(const engine::ValueMap& map) {
    // The type of a value is part of what is compared. The number 340 is shown as
    // game_opponent_xp=340, whereas the text would be game_opponent_xp="340", so an entry stored
    // with the wrong type fails the test.
    std::vector<std::string> out;
    for (const auto& [key, value] : map) {
        std::string shown;
        switch (value.getType()) {
            case engine::Value::Type::BOOLEAN:
                shown = value.asBool() ? "true" : "false";
                break;
            case engine::Value::Type::STRING:
                shown = '"' + value.asString() + '"';
                break;
            default:
                shown = value.asString();
        }
        out.push_back(key + "=" + shown);
    }
    // Sorting makes the result independent of the map's own order. The comparison goes by
    // character code, which puts capitals before small letters, so KEY_GAME_OPPONENT_MP_VER comes
    // ahead of the game_ keys in the expected lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps running the main thread's queue for a fixed stretch of real time, so that a late or
// repeated event still gets the chance to arrive before a test asserts there was none. It takes
// the full span even when nothing is queued, with a short sleep between rounds to leave the
// processor to the server's thread.
void drainFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// How long a check that nothing more happens waits.
constexpr std::chrono::milliseconds kQuietSpan{150};

using MultiplayerEngineTest = ClientFixture;

TEST_F(MultiplayerEngineTest, TheClientIdIsTheDeviceIdStoredOnceWithTheSharedFlush) {
    harness_.advance(VGame::kFlushDelay);  // the start-up's own flush
    auto* store = engine::UserDefault::getInstance();
    // A baseline: with nothing pending here, the pending change seen after getClientId() can only
    // come from storing the id.
    ASSERT_EQ(store->pendingChanges(), 0u);

    EXPECT_EQ(client()->getClientId(), kDeviceId);
    EXPECT_EQ(store->getStringForKey(keys::CLIENT_ID), kDeviceId);
    EXPECT_GT(store->pendingChanges(), 0u);
    // The client stores its id without flushing it; the write goes out with the game's delayed
    // flush, so the count falls to zero only after that delay has passed on the harness clock.
    harness_.advance(VGame::kFlushDelay);
    EXPECT_EQ(store->pendingChanges(), 0u);

    // A later start keeps the stored id, whatever the device says now.
    MultiplayerEngine::destroyInstance();
    // The device now answers with a different id. Had the new instance asked again, it would
    // return device-8 or raise the number of getUUID calls above one.
    host_.uuid = "device-8";
    EXPECT_EQ(client()->getClientId(), kDeviceId);
    EXPECT_EQ(host_.callsTo("getUUID").size(), 1u);
}

// Walks one match through all its stages on a single connection. The server's script and the test
// take turns: each hear() in the script waits for something the test makes the client send, which
// fixes the order without any sleeping.
TEST_F(MultiplayerEngineTest, AQuickMatchFromAuthenticationToTheOpponentLeaving) {
    auto& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        // The opponent stands as p1 and this device as p2, so this device joined a room made by
        // the other: game_creator is false below.
        peer.say(roomConnected(kOpponent, kThisDevice));
        peer.say(R"({"res":"nm","da":{"an":"gi", "rule":3}})");
        // Holds the next reply back until the in-game message has been sent. Without it
        // opponent_left could arrive while the test is still looking at the match parameters, and
        // that reply empties the map.
        peer.hear();
        peer.say(R"({"res":"opponent_left"})");
        peer.waitForClose();
    });
    EXPECT_TRUE(client()->quickMatch(true));
    EXPECT_TRUE(client()->isConnected());
    EXPECT_EQ(client()->getGameType(), MultiplayerEngine::kQuickMatch);

    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_WAITING_ON_OPPONENT, EVENT_MP_OPPONENT_FOUND,
                                  EVENT_MP_NEW_IN_GAME_MESSAGE}));
    // Read while the room is still open. The game_type of 2 goes with the announcement's
    // "invited":"0"; the room cases further down show the values that give 3.
    EXPECT_EQ(lines(client()->getMatchParameterMap()),
              (std::vector<std::string>{R"(KEY_GAME_OPPONENT_MP_VER=3)", R"(game_creator=false)",
                                        R"(game_opponent_client_id="device-bo")",
                                        R"(game_opponent_icon=7)", R"(game_opponent_id="fb2002")",
                                        R"(game_opponent_name="Bo Ray")", R"(game_opponent_xp=340)",
                                        R"(game_room_id="room-5")", R"(game_type=2)"}));
    // The server's text had a space before "rule" and this one has none: an incoming message is
    // parsed and written out again, so its spacing is lost. Code that reads it must not depend on
    // the original layout.
    EXPECT_EQ(client()->getLastInGameMessage(), R"({"an":"gi","rule":3})");

    client()->sendInGameMessage(R"({"an":"fw","w":"apple", "pt" : 5})");
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(mpEvents().back(), EVENT_MP_OPPONENT_LEFT);
    ASSERT_TRUE(waitForHeard(4));
    // The relay is addressed with the clientId from the announcement, device-bo, not with the user
    // id fb2002. Unlike an incoming message, the outgoing payload is passed on character for
    // character, spaces around "pt" included. The last entry shows that the client itself closed
    // the socket after opponent_left.
    EXPECT_EQ(server.heard(),
              (std::vector<std::string>{
                  kAuthMessage,
                  R"({"authToken":"tok1","clientId":"device-7","an":"quick_match",)"
                  R"("criteria":{"namespace":"glyphspar","xp":120}})",
                  R"({"an":"m","to":"device-bo","p":{"an":"fw","w":"apple", "pt" : 5}})",
                  "closed by the client"}));
    EXPECT_EQ(disconnectReports(), (std::vector<std::string>{R"({"event":"opponent_left"})"}));
    EXPECT_FALSE(client()->isConnected());
    EXPECT_TRUE(client()->getMatchParameterMap().empty());
    drainFor(kQuietSpan);
    EXPECT_EQ(mpEvents().size(), 4u);  // a silent close: no "EVENT_MP_ON_CLOSED"
}

// One request and the exact text it must produce. The request is a function instead of a value so
// that a case can make several calls in a row, such as a widened quick match, a close and then an
// invitation.
struct RequestCase {
    std::string name;
    std::string clientId;  // stored before the client starts; empty: the device id
    std::function<void(MultiplayerEngine*)> request;
    std::string expected;
};

class RequestTest : public ClientFixture, public ::testing::WithParamInterface<RequestCase> {};

// What the server receives after "auth_success", for each request; texts from outside stay
// inside their strings.
TEST_P(RequestTest, TheRequestIsSentByteForByte) {
    // Must come before the first client() call of the test, because the client takes over a stored
    // id when it starts and then no longer asks the device.
    if (!GetParam().clientId.empty())
        engine::UserDefault::getInstance()->setStringForKey(keys::CLIENT_ID, GetParam().clientId);
    auto& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.waitForClose();
    });
    GetParam().request(client());
    // Finds the request by how it begins, not by its place in the list, since a case that opens
    // and closes a connection first may leave other entries ahead of it. The authentication begins
    // with {"an":"auth" and is not counted. The count must be exactly one, so a second request
    // seen by then fails the wait.
    ASSERT_TRUE(enginetest::drainUntil([&] {
        const auto heard = server.heard();
        return std::count_if(heard.begin(), heard.end(), [](const std::string& text) {
                   return text.rfind(R"({"authToken")", 0) == 0;
               }) == 1;
    }));
    const auto heard = server.heard();
    EXPECT_EQ(*std::find_if(
                  heard.begin(), heard.end(),
                  [](const std::string& text) { return text.rfind(R"({"authToken")", 0) == 0; }),
              GetParam().expected);
    // Checks the expected literal itself. As the sent text was just found equal to it, this also
    // shows that quotes and backslashes taken from outside still leave one well-formed JSON
    // document.
    rapidjson::Document parsed;
    parsed.Parse(GetParam().expected.c_str());
    EXPECT_FALSE(parsed.HasParseError());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTest,
    ::testing::Values(
        RequestCase{"QuickMatchWithTheBrainPower", "",
                    [](MultiplayerEngine* c) { c->quickMatch(true); },
                    R"({"authToken":"tok1","clientId":"device-7","an":"quick_match",)"
                    R"("criteria":{"namespace":"glyphspar","xp":120}})"},
        RequestCase{"WidenedQuickMatch", "", [](MultiplayerEngine* c) { c->quickMatch(false); },
                    R"({"authToken":"tok1","clientId":"device-7","an":"quick_match",)"
                    R"("criteria":{"namespace":"glyphspar","xp":0}})"},
        RequestCase{"InviteRoom", "", [](MultiplayerEngine* c) { c->inviteForMatch("fb2002"); },
                    R"({"authToken":"tok1","clientId":"device-7","an":"invite_match",)"
                    R"("criteria":{"namespace":"glyphspar","xp":120}})"},
        // The xp criterion is kept from the widened quick match.
        RequestCase{"InviteRoomAfterAWidenedQuickMatch", "",
                    [](MultiplayerEngine* c) {
                        // Sets the xp criterion to 0, and neither the close nor the invitation
                        // puts it back to the player's 120. The silent close in between lets the
                        // invitation start with no connection open; a request made while one is
                        // open would post EVENT_MP_ON_CLOSED first.
                        c->quickMatch(false);
                        c->close(false);
                        c->inviteForMatch("fb2002");
                    },
                    R"({"authToken":"tok1","clientId":"device-7","an":"invite_match",)"
                    R"("criteria":{"namespace":"glyphspar","xp":0}})"},
        RequestCase{"JoinRoom", "", [](MultiplayerEngine* c) { c->joinToMatch("room-9"); },
                    R"({"authToken":"tok1","clientId":"device-7","an":"join_match",)"
                    R"("roomId":"room-9"})"},
        // A room id from another player's push cannot add members.
        RequestCase{"JoinRoomWithQuotesInTheRoomId", "",
                    [](MultiplayerEngine* c) { c->joinToMatch(R"(r","an":"quick_match)"); },
                    R"({"authToken":"tok1","clientId":"device-7","an":"join_match",)"
                    R"("roomId":"r\",\"an\":\"quick_match"})"},
        RequestCase{"ClientIdWithAQuoteAndABackslash", R"(dev"ice\7)",
                    [](MultiplayerEngine* c) { c->quickMatch(false); },
                    R"({"authToken":"tok1","clientId":"dev\"ice\\7","an":"quick_match",)"
                    R"("criteria":{"namespace":"glyphspar","xp":0}})"}),
    [](const auto& info) { return info.param.name; });

// Replies fed to a client that has just asked for a quick match, with the complete list of events
// they must cause. The room_created said after them adds one EVENT_MP_WAITING_ON_OPPONENT if the
// connection survived and none if a reply ended it, so events has to include it in exactly the
// cases where connectedAfter is true.
struct ReplyCase {
    std::string name;
    std::vector<std::string> replies;  // after the authentication; a "room_created" follows
    Events events;
    bool connectedAfter;
};

class ReplyTest : public ClientFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, EachReplyPostsItsEventsAndClosesWhenTheRoomEnds) {
    serve([replies = GetParam().replies](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        for (const std::string& reply : replies) peer.say(reply);
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    client()->quickMatch(true);
    // Waiting for the count alone would miss surplus events, so the queue is drained a while
    // longer before the whole list is compared.
    ASSERT_TRUE(waitForEvents(GetParam().events.size()));
    drainFor(kQuietSpan);
    EXPECT_EQ(mpEvents(), GetParam().events);
    EXPECT_EQ(client()->isConnected(), GetParam().connectedAfter);
    // An ended room must leave no trace of its opponent, or the next match could start with the
    // details of the last one.
    if (!GetParam().connectedAfter) {
        EXPECT_TRUE(client()->getMatchParameterMap().empty());
        EXPECT_EQ(client()->getGameType(), MultiplayerEngine::kQuickMatch);
    }
}

// The event of the closing room_created and nothing else: a case that expects this list says its
// replies were ignored and did not disturb the connection.
const Events kStillWaiting{EVENT_MP_WAITING_ON_OPPONENT};

// An err closes the connection by being present, even as null, but only when there is no res
// beside it: {"res":null,"err":"x"} is ignored, because the res is there although it names
// nothing. Member names are matched with their case, so "Res" does not count. ResBesideErr expects
// two waiting events, one for its own reply and one for the room_created that follows. The
// malformed announcements post no event at all, not even an error.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    ::testing::Values(
        ReplyCase{"RoomCreated", {}, kStillWaiting, true},
        ReplyCase{"RoomExpired", {R"({"res":"room_expired"})"}, {EVENT_MP_ROOM_EXPIRED}, false},
        ReplyCase{
            "InviteDeclined", {R"({"res":"invite_declined"})"}, {EVENT_MP_INVITE_DECLINED}, false},
        ReplyCase{"OpponentLeft", {R"({"res":"opponent_left"})"}, {EVENT_MP_OPPONENT_LEFT}, false},
        ReplyCase{"AnErrorReply", {R"({"err":"bad_token"})"}, {EVENT_MP_ON_CLOSED}, false},
        ReplyCase{"AnErrorOfAnyValue", {R"({"err":null})"}, {EVENT_MP_ON_CLOSED}, false},
        ReplyCase{"InviteRoomCreated",
                  {R"({"res":"invite_room_created","roomId":"inv-1"})"},
                  {EVENT_MP_INVITE_ROOM_CREATED, EVENT_MP_WAITING_ON_OPPONENT},
                  true},
        ReplyCase{"InGameMessageWithoutData",
                  {R"({"res":"nm"})"},
                  {EVENT_MP_NEW_IN_GAME_MESSAGE, EVENT_MP_WAITING_ON_OPPONENT},
                  true},
        // A "res" wins over an "err" beside it.
        ReplyCase{"ResBesideErr",
                  {R"({"res":"room_created","err":"x"})"},
                  {EVENT_MP_WAITING_ON_OPPONENT, EVENT_MP_WAITING_ON_OPPONENT},
                  true},
        ReplyCase{"NotJson", {"room_expired", R"({"res":"room_expired")"}, kStillWaiting, true},
        ReplyCase{
            "NotAnObject", {R"(["room_expired"])", R"("opponent_left")", "7"}, kStillWaiting, true},
        ReplyCase{"UnknownOrUntypedRes",
                  {R"({"res":"room_gone"})", R"({"res":7})", R"({"res":{"err":1}})",
                   R"({"res":null,"err":"x"})", R"({"Res":"room_expired"})", "{}"},
                  kStillWaiting,
                  true},
        ReplyCase{"RoomAnnouncementsOfTheWrongShape",
                  {R"({"res":"room_connected"})", R"({"res":"room_connected","room":"room-5"})",
                   R"({"res":"room_connected","room":{"p1":{}}})",
                   R"({"res":"room_connected","room":{"p1":[],"p2":{}}})",
                   R"({"res":"room_connected","room":{"p1":{},"p2":"bo"}})"},
                  kStillWaiting,
                  true},
        ReplyCase{"UntypedTokenOrRoomId",
                  {R"({"res":"invite_room_created","roomId":["inv-1"]})"},
                  kStillWaiting,
                  true}),
    [](const auto& info) { return info.param.name; });

// Adds to the ignored replies above what they might still do unseen: send a request or fill part
// of the map.
TEST_F(MultiplayerEngineTest, RepliesOfTheWrongShapeSendNothingAndLeaveTheMapEmpty) {
    auto& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        // A second authentication reply, with an object in place of the token. Taking it as valid
        // would send another request, which the count of two heard texts at the end rules out.
        peer.say(R"({"res":"auth_success","authToken":{"t":1}})");
        // One of the two players is an object and the other is not. The announcement has to be
        // refused as a whole; storing the room id or p1 before looking at p2 would leave entries
        // in the map.
        peer.say(R"({"res":"room_connected","room":{"roomId":"r","p1":{},"p2":null}})");
        peer.say(R"({"res":"invite_room_created","roomId":5})");
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(waitForEvents(1));
    drainFor(kQuietSpan);
    EXPECT_EQ(mpEvents(), kStillWaiting);
    EXPECT_TRUE(client()->getMatchParameterMap().empty());
    EXPECT_EQ(server.heard().size(), 2u);  // the authentication and the one request
}

// The map holds lines in the form and order that lines() gives them; mapWith() builds such a list.
struct RoomCase {
    std::string name;
    std::string announcement;
    std::vector<std::string> map;
};

class RoomAnnouncementTest : public ClientFixture,
                             public ::testing::WithParamInterface<RoomCase> {};

// Compares the map with the connection still open, since a close would empty it. The whole map is
// compared, so an unexpected extra key fails as surely as a missing one.
TEST_P(RoomAnnouncementTest, TheRoomFillsTheMatchParameterMap) {
    serve([announcement = GetParam().announcement](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(announcement);
        peer.waitForClose();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_OPPONENT_FOUND}));
    EXPECT_EQ(lines(client()->getMatchParameterMap()), GetParam().map);
    EXPECT_TRUE(client()->isConnected());
}

// What kOpponent contributes in the rooms where it is the opponent. The version is left out here
// because mapWith() adds it.
const std::vector<std::string> kOpponentKeys{
    R"(game_opponent_client_id="device-bo")", R"(game_opponent_icon=7)",
    R"(game_opponent_id="fb2002")", R"(game_opponent_name="Bo Ray")", R"(game_opponent_xp=340)"};

// Completes the opponent's five lines with the four that depend on the room. The list is taken by
// value, so the shared kOpponentKeys stays as it is. The default version is kOpponent's mp_ver of
// 3; players who give no usable version are expected with 1. For example, mapWith(kOpponentKeys,
// true, 2) yields nine lines, among them game_creator=true and game_type=2.
std::vector<std::string> mapWith(std::vector<std::string> keys, bool creator, int type,
                                 int version = 3) {
    keys.push_back("KEY_GAME_OPPONENT_MP_VER=" + std::to_string(version));
    keys.push_back(std::string("game_creator=") + (creator ? "true" : "false"));
    keys.push_back(R"(game_room_id="room-5")");
    keys.push_back("game_type=" + std::to_string(type));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// This device is the creator when p1 carries its client id; otherwise p1 is the opponent, even if
// p2 is a stranger too. The type is 2 for the text "0" in invited and 3 for "1", for the number 0
// or with the member missing. Details of another type fall back to 0, an empty text or version 1.
// The same goes for numbers that are no 32-bit integer: 4294967296 is 2 to the 32nd, and 1e3 is
// read by RapidJSON as a floating-point number although its value is whole.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomAnnouncementTest,
    ::testing::Values(
        RoomCase{"ThisDeviceCreatedTheRoom", roomConnected(kThisDevice, kOpponent),
                 mapWith(kOpponentKeys, true, 2)},
        RoomCase{"ThisDeviceJoined", roomConnected(kOpponent, kThisDevice),
                 mapWith(kOpponentKeys, false, 2)},
        // Same player on both sides: the client id still tells the devices apart.
        RoomCase{
            "TheSamePlayerOnAnotherDevice",
            roomConnected(R"({"userId":"fb1001","name":"Ann","clientId":"device-9"})", kThisDevice),
            mapWith({R"(game_opponent_client_id="device-9")", R"(game_opponent_icon=0)",
                     R"(game_opponent_id="fb1001")", R"(game_opponent_name="Ann")",
                     R"(game_opponent_xp=0)"},
                    false, 2, 1)},
        RoomCase{"NeitherPlayerIsThisDevice",
                 roomConnected(kOpponent, R"({"userId":"fb3003","clientId":"device-3"})"),
                 mapWith(kOpponentKeys, false, 2)},
        RoomCase{"AnInviteRoom", roomConnected(kThisDevice, kOpponent, R"("invited":"1",)"),
                 mapWith(kOpponentKeys, true, 3)},
        RoomCase{"AnEmptyInvited", roomConnected(kThisDevice, kOpponent, R"("invited":"",)"),
                 mapWith(kOpponentKeys, true, 3)},
        RoomCase{"NoInvited", roomConnected(kThisDevice, kOpponent, ""),
                 mapWith(kOpponentKeys, true, 3)},
        RoomCase{"AnInvitedThatIsNotText", roomConnected(kThisDevice, kOpponent, R"("invited":0,)"),
                 mapWith(kOpponentKeys, true, 3)},
        RoomCase{"AnOpponentWithOnlyAnId", roomConnected(kThisDevice, R"({"userId":"g77"})"),
                 mapWith({R"(game_opponent_client_id="")", R"(game_opponent_icon=0)",
                          R"(game_opponent_id="g77")", R"(game_opponent_name="")",
                          R"(game_opponent_xp=0)"},
                         true, 2, 1)},
        RoomCase{
            "DetailsOfTheWrongType",
            roomConnected(kThisDevice, R"({"userId":7,"name":["Bo"],"xp":"340","icon":7.5,)"
                                       R"("mp_ver":"4","clientId":{"id":1}})"),
            mapWith({R"(game_opponent_client_id="")", R"(game_opponent_icon=0)",
                     R"(game_opponent_id="")", R"(game_opponent_name="")", R"(game_opponent_xp=0)"},
                    true, 2, 1)},
        RoomCase{"NumbersTooLargeForTheMap",
                 roomConnected(kThisDevice,
                               R"({"userId":"fb2","xp":4294967296,"icon":-9e99,"mp_ver":1e3})"),
                 mapWith({R"(game_opponent_client_id="")", R"(game_opponent_icon=0)",
                          R"(game_opponent_id="fb2")", R"(game_opponent_name="")",
                          R"(game_opponent_xp=0)"},
                         true, 2, 1)}),
    [](const auto& info) { return info.param.name; });

// On its own this announcement gives game_creator=false, room-5 and type 2, as the case
// ThisDeviceJoined shows. The invite_room_created after it overwrites those three with true, inv-2
// and 3 and leaves the opponent's entries and version alone, so it must update the map and not
// rebuild it.
TEST_F(MultiplayerEngineTest, AnInviteRoomAfterAnAnnouncementKeepsTheOpponent) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(roomConnected(kOpponent, kThisDevice));
        peer.say(R"({"res":"invite_room_created","roomId":"inv-2"})");
        peer.waitForClose();
    });
    client()->inviteForMatch("fb2002");
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_OPPONENT_FOUND, EVENT_MP_INVITE_ROOM_CREATED}));
    std::vector<std::string> expected = kOpponentKeys;
    expected.insert(expected.end(), {"KEY_GAME_OPPONENT_MP_VER=3", "game_creator=true",
                                     R"(game_room_id="inv-2")", "game_type=3"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines(client()->getMatchParameterMap()), expected);
}

TEST_F(MultiplayerEngineTest, TheLastInGameMessageOutlivesLaterRepliesAndCloses) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(R"({"res":"nm","da":{"an":"fw","w":"it\"s", "pt" : 3}})");
        // A da in a reply other than nm must not replace the stored message, although the reply
        // itself is handled as usual.
        peer.say(R"({"res":"room_created","da":{"an":"tg"}})");
        // Keeps the second nm back until the test has checked the first message and sent one of
        // its own.
        peer.hear();
        peer.say(R"({"res":"nm"})");
        peer.waitForClose();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(waitForEvents(2));
    const std::string first = R"({"an":"fw","w":"it\"s","pt":3})";
    EXPECT_EQ(client()->getLastInGameMessage(), first);

    client()->sendInGameMessage(R"({"an":"tg"})");
    ASSERT_TRUE(waitForEvents(3));
    // An nm without a da still counts as a message and replaces the stored one with the four
    // letters null. Readers get that JSON text, not an empty string, and it stays after the close.
    EXPECT_EQ(client()->getLastInGameMessage(), "null");
    EXPECT_TRUE(client()->close(true));
    EXPECT_EQ(client()->getLastInGameMessage(), "null");
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_NEW_IN_GAME_MESSAGE, EVENT_MP_WAITING_ON_OPPONENT,
                                  EVENT_MP_NEW_IN_GAME_MESSAGE, EVENT_MP_ON_CLOSED}));
}

TEST_F(MultiplayerEngineTest, TheRelayKeepsTheOpponentsAddressInsideItsString) {
    auto& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        // Once parsed, this client id is bo","to":"eve. Pasted unescaped into the relay it would
        // end the address early and add a second recipient, so the relay has to escape it again.
        peer.say(roomConnected(kThisDevice, R"({"userId":"fb2","clientId":"bo\",\"to\":\"eve"})"));
        peer.hear();
        peer.waitForClose();
    });
    client()->sendInGameMessage(R"({"an":"tg"})");  // not connected: dropped
    client()->quickMatch(true);
    // The relay's address comes from the announcement, so the messages below have to wait for it.
    ASSERT_TRUE(waitForEvents(1));
    client()->sendInGameMessage(R"({"an":"tg"},"to":"eve")");  // not one JSON value: dropped
    client()->sendInGameMessage(R"({"an":"gb","creator":true})");
    ASSERT_TRUE(waitForHeard(3));
    // Index 2 follows the authentication and the request, so neither of the dropped messages
    // reached the server. The payload goes in as raw JSON, which is why a text that is more than
    // one value has to be refused before it is sent.
    EXPECT_EQ(server.heard().at(2),
              R"({"an":"m","to":"bo\",\"to\":\"eve","p":{"an":"gb","creator":true}})");
    drainFor(kQuietSpan);
    EXPECT_EQ(server.heard().size(), 3u);
}

TEST_F(MultiplayerEngineTest, AnIdleCloseReturnsFalseAndPostsNothing) {
    // The result tells whether there was a connection to end; the argument asks for
    // EVENT_MP_ON_CLOSED. With nothing open, even close(true) posts no event.
    EXPECT_FALSE(client()->close(true));
    EXPECT_FALSE(client()->close(false));
    EXPECT_FALSE(client()->isConnected());
    EXPECT_EQ(client()->getGameType(), MultiplayerEngine::kQuickMatch);
    EXPECT_TRUE(mpEvents().empty());
}

TEST_F(MultiplayerEngineTest, TwoConnectsOpenOneSocket) {
    auto& server = serve([](ScriptedServer::Peer& peer) {
        // Asks for the authentication but never confirms it, so the client gets as far as its
        // first message and sends no request.
        peer.say(kAuthenticate);
        peer.hear();
        peer.waitForClose();
    });
    EXPECT_TRUE(client()->connect());
    EXPECT_FALSE(client()->connect());
    ASSERT_TRUE(waitForHeard(1));
    EXPECT_EQ(server.heard().front(), kAuthMessage);
    EXPECT_TRUE(client()->close(false));
    // The scripted server takes one connection at a time. Waiting until it is done with the first
    // gives a second socket, had one been opened, the chance to be counted.
    ASSERT_TRUE(server.waitForHandled(1));
    drainFor(kQuietSpan);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(mpEvents().empty());
}

TEST_F(MultiplayerEngineTest, ARequestWhileConnectedFirstReportsTheClose) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    client()->quickMatch(true);
    // The queue has not been drained since the request, so nothing from the socket can have been
    // delivered and the connection is still being set up.
    EXPECT_EQ(mpEvents(), Events{});
    // Still connecting: the close is reported once, and the old socket reports nothing more.
    client()->joinToMatch("room-9");
    // The event is there without any draining: joinToMatch() posts it during the call, before the
    // new connection reports anything.
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_ON_CLOSED}));
    EXPECT_EQ(client()->getGameType(), MultiplayerEngine::kJoinRoom);
    EXPECT_TRUE(client()->close(true));
    drainFor(kQuietSpan);
    // One event for the replaced connection and one for close(true). A third would mean that a
    // socket already given up still reached the client.
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_ON_CLOSED, EVENT_MP_ON_CLOSED}));
    EXPECT_FALSE(client()->isConnected());
}

// An orderly end by the server gives the closed event alone. It is no error, so there is neither
// EVENT_MP_ERROR_RESPONSE nor a disconnect report, and a later close(true) finds nothing left to
// end.
TEST_F(MultiplayerEngineTest, TheServerClosingIsReportedOnce) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.hangUp();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(waitForEvents(1));
    drainFor(kQuietSpan);
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_ON_CLOSED}));
    EXPECT_TRUE(disconnectReports().empty());
    EXPECT_FALSE(client()->close(true));
    EXPECT_EQ(mpEvents().size(), 1u);
}

// Where the connection fails: at the port, after the request has been sent, or already at the
// address.
enum class Failure { kRefused, kCut, kNoAddress };

struct FailureCase {
    std::string name;
    Failure failure;
    int code;
};

class SocketFailureTest : public ClientFixture,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SocketFailureTest, AnErrorIsReportedThenClosedExactlyOnce) {
    // Declared outside the switch so that the object holding the port lives until the end of the
    // test; inside the case it would be gone before the client tried to connect.
    std::optional<enginetest::RefusingPort> refusing;
    auto& settings = engine::Settings::getInstance();
    switch (GetParam().failure) {
        case Failure::kRefused:
            refusing.emplace();
            settings.set(settingkeys::MATCH_HOST,
                         "127.0.0.1:" + std::to_string(refusing->socket.local_endpoint().port()));
            break;
        case Failure::kCut:
            serve([](ScriptedServer::Peer& peer) {
                peer.authenticate();
                peer.hear();
                peer.cut();
            });
            break;
        case Failure::kNoAddress:
            settings.set(settingkeys::MATCH_HOST, "no such host:port");
            break;
    }
    // The request returns true even for an address that cannot work, because the failure is
    // reported later through events. Callers must not take the result as proof of a connection.
    EXPECT_TRUE(client()->quickMatch(true));
    ASSERT_TRUE(waitForEvents(2));
    drainFor(kQuietSpan);
    EXPECT_EQ(mpEvents(), (Events{EVENT_MP_ERROR_RESPONSE, EVENT_MP_ON_CLOSED}));
    // The report joins the word error and the socket's code, and there is one report for the two
    // events.
    EXPECT_EQ(
        disconnectReports(),
        (std::vector<std::string>{"{\"event\":\"error" + std::to_string(GetParam().code) + "\"}"}));
    EXPECT_FALSE(client()->isConnected());
    EXPECT_FALSE(client()->close(true));
    EXPECT_EQ(mpEvents().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SocketFailureTest,
    ::testing::Values(FailureCase{"Refused", Failure::kRefused,
                                  engine::WebSocket::CONNECTION_FAILED},
                      FailureCase{"CutWithoutAClosingHandshake", Failure::kCut,
                                  engine::WebSocket::CONNECTION_LOST},
                      // A host setting that makes no address fails as an unreachable server does.
                      FailureCase{"AHostSettingThatIsNoAddress", Failure::kNoAddress,
                                  engine::WebSocket::CONNECTION_FAILED}),
    [](const auto& info) { return info.param.name; });

// Where the secret can come from and what must be sent. A localFile without a value means that no
// file is written.
struct SecretCase {
    std::string name;
    std::string setting;
    std::optional<std::string> localFile;
    std::string sent;
    // The local server keeps its file in a folder of its own, named by the setting, and the
    // writable folder holds another.
    bool inServerFolder = false;
};

class SecretTest : public ClientFixture, public ::testing::WithParamInterface<SecretCase> {};

TEST_P(SecretTest, TheSecretComesFromTheSettingElseTheLocalServersFile) {
    engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, GetParam().setting);
    auto* files = engine::FileUtils::getInstance();
    std::string folder = harness_.writablePath();
    if (GetParam().inServerFolder) {
        // A decoy with another secret in the writable folder. If the client looked there in spite
        // of the folder setting, it would send this one and the comparison at the end would fail.
        ASSERT_TRUE(files->writeStringToFile("ffffffffffffffffffffffffffffffff\n",
                                             folder + MultiplayerEngine::kLocalSecretFile));
        folder += "server";
        ASSERT_TRUE(files->createDirectory(folder));
        // The setting gets the folder without a trailing slash, so the client has to put the
        // separator in itself. The slash added below serves only this test's own path.
        engine::Settings::getInstance().set(settingkeys::MATCH_SERVER_FOLDER, folder);
        folder += "/";
    }
    if (GetParam().localFile) {
        ASSERT_TRUE(files->writeStringToFile(*GetParam().localFile,
                                             folder + MultiplayerEngine::kLocalSecretFile));
    }
    auto& server = serve([](ScriptedServer::Peer& peer) {
        // The secret is part of the client's first message, so the script can stop after hearing
        // it and needs no auth_success.
        peer.say(kAuthenticate);
        peer.hear();
        peer.waitForClose();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(waitForHeard(1));
    rapidjson::Document auth;
    auth.Parse(server.heard().front().c_str());
    // Stops the test before the lookup below, since RapidJSON does not allow reading a member that
    // is not there.
    ASSERT_TRUE(auth.IsObject() && auth.HasMember("secretKey"));
    EXPECT_EQ(std::string(auth["secretKey"].GetString()), GetParam().sent);
}

// The file's text ends in a line break and the sent secret does not, so the client has to strip
// it. In TheSettingWins both sources are present and differ, which shows that the file is passed
// over.
INSTANTIATE_TEST_SUITE_P(
    Secrets, SecretTest,
    ::testing::Values(SecretCase{"TheSettingWins", "aaaabbbbccccddddeeeeffff00001111",
                                 "0123456789abcdef0123456789abcdef\n",
                                 "aaaabbbbccccddddeeeeffff00001111"},
                      SecretCase{"TheLocalServersFile", "", "0123456789abcdef0123456789abcdef\n",
                                 "0123456789abcdef0123456789abcdef"},
                      SecretCase{"TheLocalServersFileInItsOwnFolder", "",
                                 "0123456789abcdef0123456789abcdef\n",
                                 "0123456789abcdef0123456789abcdef", true},
                      SecretCase{"NeitherSendsTheEmptyText", "", std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mptest
