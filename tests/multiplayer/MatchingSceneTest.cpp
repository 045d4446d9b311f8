// The matching scene finding an opponent against scripted match servers: the quick match's
// timeline on the frame clock (request, widened request, disguised bot), an early match that
// cancels both timers, the tutorial bot that needs no server, every end without an opponent, the
// challenge's invitation push and the ways back to the lobby.

#include "tests/multiplayer/MatchingFixture.h"

#include <fstream>

#include "core/Avatar.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "multiplayer/MPInvitationDialog.h"

namespace mptest {
namespace {

using namespace events;
using Scene = MultiPlayerMatchingScene;
using Texts = std::vector<std::string>;

// A frame or two of slack around each timer.
constexpr double kSlack = 0.1;

using MatchingTimelineTest = MatchingFixture;

TEST_F(MatchingTimelineTest, NobodyThereWidensAfterTwelveSecondsAndTheBotComesTwentyLater) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    open(Scene::createSceneForQuickMatch());
    EXPECT_EQ(status(), Scene::kSearchingText);

    // Each request starts its connection on the frame of its timer.
    advanceTo(1.0 - kSlack);
    EXPECT_FALSE(client()->isConnected());
    advanceTo(1.0 + kSlack);
    EXPECT_TRUE(client()->isConnected());
    ASSERT_TRUE(heardAtLeast(2));
    EXPECT_EQ(server.heard()[1], kQuickMatchRequest);
    EXPECT_EQ(screen_->getSearchStage(), Scene::kStageSearching);

    // The widening closes the first search silently and asks again a second later, without xp.
    advanceTo(13.0 - kSlack);
    EXPECT_TRUE(client()->isConnected());
    EXPECT_EQ(server.heard().size(), 2u);
    advanceTo(13.0 + kSlack);
    EXPECT_FALSE(client()->isConnected());
    advanceTo(14.0 - kSlack);
    EXPECT_FALSE(client()->isConnected());
    advanceTo(14.0 + kSlack);
    EXPECT_TRUE(client()->isConnected());
    ASSERT_TRUE(heardAtLeast(5));
    EXPECT_EQ(server.heard()[2], kClosedByClient);
    EXPECT_EQ(server.heard()[4], kWidenedRequest);
    EXPECT_EQ(screen_->getSearchStage(), Scene::kStageWidened);

    advanceTo(34.0 - kSlack);
    EXPECT_EQ(screen_->getOpponentAvatar(), nullptr);
    advanceTo(34.0 + kSlack);
    ASSERT_NE(screen_->getOpponentAvatar(), nullptr);
    EXPECT_EQ(screen_->getOpponentNameLabel()->getString(), Scene::kBotName);
    const engine::ValueMap& bot = screen_->getBotParameterMap();
    EXPECT_EQ(at(bot, matchkeys::GAME_OPPONENT_ID).asString(), Scene::kBotId);
    EXPECT_EQ(at(bot, matchkeys::GAME_OPPONENT_MP_VER).asInt(), Scene::kBotVersion);
    const int xp = at(bot, matchkeys::GAME_OPPONENT_XP).asInt();
    EXPECT_TRUE(xp >= 50 && xp <= 500) << xp;
    const int icon = at(bot, matchkeys::GAME_OPPONENT_ICON).asInt();
    EXPECT_TRUE(icon >= 2 && icon <= 20) << icon;
    EXPECT_FALSE(client()->isConnected());
    ASSERT_TRUE(heardAtLeast(6));
    EXPECT_EQ(server.heard()[5], kClosedByClient);
    // Every close along the way was silent.
    EXPECT_FALSE(has(EVENT_MP_ON_CLOSED));

    GameScene* match = waitForMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->isDisguisedBot());
    EXPECT_TRUE(at(match->getMatchParameterMap().values(), matchkeys::GAME_CREATOR).asBool());
    // Nothing of the rule pick or the toss left the device.
    EXPECT_TRUE(client()->getSentMessages().empty());
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(MatchingTimelineTest, AnOpponentFoundEarlyCancelsTheWideningAndTheBot) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        // Announced twice: the screen takes its opponent once.
        peer.say(roomWith(true));
        peer.say(roomWith(true));
        peer.waitForClose();
    });
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return has(EVENT_MP_OPPONENT_FOUND); }));
    EXPECT_EQ(screen_->getOpponentNameLabel()->getString(), "Bo");
    EXPECT_FALSE(screen_->getSearchingAnimation()->isVisible());
    // This device made the room: it draws the rule a second later.
    ASSERT_TRUE(heardAtLeast(3));
    EXPECT_EQ(server.heard()[2],
              relayTo(R"({"an":"gi", "rule":)" + std::to_string(screen_->getRuleIndex()) + "}"));
    EXPECT_FALSE(screen_->getBackButton()->isVisible());
    // The strip's start reports the search stage it ended in, once.
    const std::string started =
        R"({"quickmatchTriggeredBy":"QUICKMATCH","lifeBalance":5,"playerType":"RANDOM"})";
    const auto only = [&](const char* method, const std::string& name, const std::string& body) {
        const std::vector<RecordingHost::Call> calls = host_.callsTo(method);
        ASSERT_EQ(calls.size(), 1u) << method;
        EXPECT_EQ(calls[0].args, (Texts{name, body})) << method;
    };
    only("trackEvent", "Quick Match", R"({"type":"Matching1","fbUser":"YES"})");
    only("trackEventDDNA", "quickMatchStarted", started);
    only("engagementWithDecisionPoint", "quickMatch", started);
    only("trackFirebaseEvent", "quickmatch_started", R"({"quickmatch_triggered_by":"QUICKMATCH"})");
    EXPECT_TRUE(screen_->getSearchStage().empty());

    advanceTo(40);
    EXPECT_FALSE(screen_->isScheduled(Scene::kResetCriteriaKey));
    EXPECT_FALSE(screen_->isScheduled(Scene::kBotKey));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(screen_->getBotParameterMap().empty());
    EXPECT_EQ(server.heard().size(), 3u);
}

TEST_F(MatchingTimelineTest, ANewPlayersFirstQuickMatchMeetsTheTutorialBotWithoutTheServer) {
    VGame* game = VGame::getInstance();
    game->getUserData()[keys::USER_WINS] = 0;
    ASSERT_TRUE(game->pendingTutorial(TUTORIAL_MP_1));
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(screen_->isTutorialBot());

    advanceTo(2.0 - kSlack);
    EXPECT_EQ(screen_->getOpponentAvatar(), nullptr);
    advanceTo(2.0 + kSlack);
    ASSERT_NE(screen_->getOpponentAvatar(), nullptr);
    EXPECT_EQ(screen_->getOpponentNameLabel()->getString(), Scene::kTutorialBotName);
    const engine::ValueMap& bot = screen_->getBotParameterMap();
    EXPECT_EQ(at(bot, matchkeys::GAME_OPPONENT_AVATAR).asString(), "icons/emoji1.png");
    EXPECT_TRUE(at(bot, matchkeys::GAME_OPPONENT_ICON).isNull());

    // The explanation holds the countdown back until its OK.
    ASSERT_TRUE(harness_.advanceUntil(
        [&] { return harness_.findByName(Scene::kTutorialPictureName) != nullptr; }, 10));
    harness_.advance(10);
    EXPECT_EQ(harness_.findByName(Scene::kCountdownName), nullptr);
    EXPECT_EQ(screen_->getOverlay()->getOpacity(), 210);
    harness_.tap(harness_.findByTag(Scene::kTutorialOkTag));
    EXPECT_FALSE(game->pendingTutorial(TUTORIAL_MP_1));
    EXPECT_FALSE(screen_->isTutorialBot());
    EXPECT_EQ(screen_->getOverlay()->getOpacity(), 0);
    EXPECT_NE(harness_.findByName(Scene::kCountdownName), nullptr);

    GameScene* match = waitForMatch();
    ASSERT_NE(match, nullptr);
    const engine::ValueMap& map = match->getMatchParameterMap().values();
    EXPECT_EQ(at(map, matchkeys::GAME_OPPONENT_NAME).asString(), Scene::kTutorialBotName);
    EXPECT_TRUE(at(map, matchkeys::GAME_CREATOR).asBool());
    // No socket was ever opened.
    EXPECT_TRUE(mpEvents().empty());
    EXPECT_TRUE(client()->getSentMessages().empty());
}

// How a search ends without an opponent: the status line, the back button, and no timer left.
struct EndCase {
    const char* name;
    // The server's answer to the request; empty: it ends the connection without one.
    const char* reply;
    const char* status;
};

class SearchEnds : public MatchingFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SearchEnds, WithItsLineTheBackButtonAndNoBot) {
    const EndCase& c = GetParam();
    ScriptedServer& server = serve([&c](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        if (*c.reply) {
            peer.say(c.reply);
            peer.waitForClose();
        } else {
            peer.cut();
        }
    });
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return status() == c.status; })) << status();
    EXPECT_TRUE(screen_->getBackButton()->isVisible());
    EXPECT_FALSE(screen_->getSearchingAnimation()->isVisible());
    EXPECT_EQ(screen_->getOpponentAvatar(), nullptr);

    advanceTo(40);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(screen_->getOpponentAvatar(), nullptr);
    EXPECT_EQ(running<GameScene>(), nullptr);
}

const EndCase kEndCases[] = {
    {"Expired", R"({"res":"room_expired"})", Scene::kNoOpponentText},
    {"OpponentLeft", R"({"res":"opponent_left"})", Scene::kNoOpponentText},
    {"Declined", R"({"res":"invite_declined"})", Scene::kDeclinedText},
    {"ServerError", R"({"err":"bad request"})", Scene::kUnableToConnectText},
    {"ConnectionCut", "", Scene::kUnableToConnectText},
};

INSTANTIATE_TEST_SUITE_P(Replies, SearchEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchingTimelineTest, ARefusedConnectionEndsTheSearchAndNoBotComes) {
    {
        // A port nobody listens on any more.
        boost::asio::io_context io;
        tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        engine::Settings::getInstance().set(
            settingkeys::MATCH_HOST,
            "127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()));
    }
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return status() == Scene::kUnableToConnectText; }));
    advanceTo(40);
    EXPECT_EQ(screen_->getOpponentAvatar(), nullptr);
    EXPECT_EQ(status(), Scene::kUnableToConnectText);
}

TEST_F(MatchingTimelineTest, AcceptingJoinsTheRoomWithTheBackButtonHiddenButTheBackKeyLeaves) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    open(Scene::createSceneForAcceptChallenge(R"(room"7)", "fb2002", "Bo Ray", 340));
    EXPECT_FALSE(screen_->getBackButton()->isVisible());
    EXPECT_EQ(status(), Scene::kPleaseWaitText);
    ASSERT_TRUE(heardAtLeast(2));
    EXPECT_EQ(server.heard()[1],
              R"({"authToken":"tok1","clientId":"device-7","an":"join_match","roomId":"room\"7"})");
    EXPECT_EQ(screen_->getOpponentNameLabel()->getString(), "Bo");

    // A tap on the hidden button does nothing.
    harness_.tap(screen_->getBackButton());
    harness_.advance(0.5f);
    EXPECT_EQ(running<MultiPlayerStageScene>(), nullptr);
    harness_.pressBack();
    harness_.advance(0.5f);
    EXPECT_NE(running<MultiPlayerStageScene>(), nullptr);
    EXPECT_FALSE(client()->isConnected());
    EXPECT_FALSE(has(EVENT_MP_ON_CLOSED));
    ASSERT_TRUE(heardAtLeast(3));
    EXPECT_EQ(server.heard()[2], kClosedByClient);
}

TEST_F(MatchingTimelineTest, TheBackButtonLeavesASearchForTheLobby) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(heardAtLeast(2));
    harness_.tap(screen_->getBackButton());
    harness_.advance(0.5f);
    EXPECT_NE(running<MultiPlayerStageScene>(), nullptr);
    EXPECT_FALSE(client()->isConnected());
    EXPECT_EQ(sounds_.log.back(), "play sounds/GSpar_Click.mp3");
    ASSERT_TRUE(heardAtLeast(3));
    EXPECT_EQ(server.heard()[2], kClosedByClient);
}

// A search left for the lobby just before one of its requests is due: the request would come
// during the fade, behind the lobby (or the room of a challenge accepted meanwhile).
struct LeftSearchCase {
    const char* name;
    // When the back button is tapped, in seconds after the screen opened.
    double leaveAt;
};

void PrintTo(const LeftSearchCase& c, std::ostream* os) {
    *os << c.name;
}

class LeftSearch : public MatchingFixture, public ::testing::WithParamInterface<LeftSearchCase> {};

TEST_P(LeftSearch, StartsNothingDuringTheFade) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    open(Scene::createSceneForQuickMatch());
    advanceTo(GetParam().leaveAt);
    harness_.tap(screen_->getBackButton());
    advanceTo(GetParam().leaveAt + 3);
    EXPECT_NE(running<MultiPlayerStageScene>(), nullptr);
    EXPECT_FALSE(client()->isConnected());
    EXPECT_FALSE(has(EVENT_MP_ON_CLOSED));
}

const LeftSearchCase kLeftSearchCases[] = {
    {"BeforeTheFirstRequest", 1.0 - kSlack},
    {"BeforeTheWidenedRequest", 14.0 - kSlack},
};

INSTANTIATE_TEST_SUITE_P(Steps, LeftSearch, ::testing::ValuesIn(kLeftSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A challenge accepted on the search's own screen while its widened request falls due: on a slow
// device the dialog's end and the request come in one long frame, and a search opened then would
// be closed, with the closed event, on the way into the challenger's room.
TEST_F(MatchingTimelineTest, AChallengeAcceptedAsTheWidenedRequestFallsDueOpensNoNewSearch) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        if (peer.hear().find("quick_match") != std::string::npos) peer.say(kRoomCreated);
        peer.waitForClose();
    });
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(heardAtLeast(2));
    advanceTo(12.0);
    auto* dialog =
        MPInvitationDialog::createDialog(screen_->getOverlay(), "room-1", "fb2002", "Bo", 120, 3);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    advanceTo(14.0 - 0.15);
    harness_.tap(dialog->getBackground()->getChildByTag(MPInvitationDialog::kAcceptTag));
    engine::Director* director = engine::Director::getInstance();
    const float interval = director->getAnimationInterval();
    director->setAnimationInterval(0.5f);
    harness_.frame();
    director->setAnimationInterval(interval);
    ASSERT_TRUE(settle([&] {
        const Texts heard = server.heard();
        return std::any_of(heard.begin(), heard.end(), [](const std::string& text) {
            return text.find("join_match") != std::string::npos;
        });
    }));
    harness_.advance(2);
    const Texts heard = server.heard();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const std::string& text) {
                                return text.find("quick_match") != std::string::npos;
                            }),
              1);
    EXPECT_FALSE(has(EVENT_MP_ON_CLOSED));
    EXPECT_TRUE(client()->isConnected());
}

// The challenge: an invite room, then the push to the challenged player's token.
struct PushCase {
    const char* name;
    bool cachedProfile;
    bool byReferenceNumber;
    // The body of the push; empty: no push.
    const char* body;
};

class InvitationPush : public MatchingFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(InvitationPush, GoesToTheCachedTokenEscaped) {
    const PushCase& c = GetParam();
    if (c.cachedProfile) {
        std::ofstream profile(harness_.writablePath() + "fb2002.json");
        profile << R"({"name":"Bo Ray","messagingToken":"tok\"en\\x"})";
    }
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        // A room id that would end a text built by hand.
        peer.say(R"({"res":"invite_room_created","roomId":"r\",\"x\":\"1"})");
        // The push waits for this connection to end: the scripted server takes one at a time.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peer.hangUp();
    });
    open(Scene::createSceneForChallenge("fb2002", "Bo Ray", 340, c.byReferenceNumber));
    advanceTo(2.5 - kSlack);
    EXPECT_EQ(server.connections(), 0);
    ASSERT_TRUE(heardAtLeast(2));
    EXPECT_EQ(server.heard()[1],
              R"({"authToken":"tok1","clientId":"device-7",)"
              R"("an":"invite_match","criteria":{"namespace":"glyphspar","xp":120}})");
    ASSERT_TRUE(settle([&] { return has(EVENT_MP_INVITE_ROOM_CREATED); }));
    EXPECT_EQ(status(), "Bo has been invited...");
    ASSERT_TRUE(server.waitForHandled(1));

    if (!*c.body) {
        settle([] { return false; }, 0.5f);
        EXPECT_TRUE(server.requests().empty());
        return;
    }
    ASSERT_TRUE(settle([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests(),
              Texts{std::string("POST /push application/json; charset=utf-8 ") + c.body});
}

const PushCase kPushCases[] = {
    {"FoundInTheLobby", true, false,
     R"({"key":1,"payload":{"to":"tok\"en\\x","priority":"high","data":{"roomId":"r\",\"x\":\"1",)"
     R"("opponentId":"fb1001","opponentName":"Ann","xp":120,"icon":1,"action":"multiplayer_invite"},)"
     R"("notification":{"title":"Multiplayer Challenge","body":"Ann challenged you for a match",)"
     R"("icon":"invite","sound":"invite.mp3","color":"#e84855"}}})"},
    {"FoundByReferenceNumber", true, true,
     R"({"key":1,"payload":{"to":"tok\"en\\x","priority":"high","data":{"roomId":"r\",\"x\":\"1",)"
     R"("opponentId":"fb1001","opponentName":"Ann","xp":120,"icon":1,"action":"multiplayer_invite",)"
     R"("addByReferenceNumber":1},)"
     R"("notification":{"title":"Multiplayer Challenge","body":"Ann challenged you for a match",)"
     R"("icon":"invite","sound":"invite.mp3","color":"#e84855"}}})"},
    {"NoCachedProfile", false, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Challenges, InvitationPush, ::testing::ValuesIn(kPushCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
