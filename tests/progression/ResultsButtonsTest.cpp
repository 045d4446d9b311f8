// The results screen's buttons: the positive button each kind of match starts with and what a tap
// on it does, the rematch handshake as the other device's messages arrive, the lost opponent or
// connection, the emoji, the video offer, the hearts and the map a rematch starts from.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Avatar.h"
#include "core/GameKeys.h"
#include "engine/ui/SkeletonNode.h"
#include "match/GameScene.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/OutOfLivesDialog.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"
#include "tests/progression/ResultsScreenFixture.h"

namespace {

using engine::Value;
using engine::ValueMap;
using progressiontest::kOpponentName;
using progressiontest::ResultsScreenFixture;

using Tags = GameCompletedScene;

// The same text serves as a message arriving from the other device and as the expected outgoing
// one. sent() is compared with it as a string, so a change in spacing or key order on the sending
// side fails the tests.
const std::string kRequest = R"({"an":"request_rematch"})";
const std::string kAccepted = R"({"an":"rematch_accepted"})";

class ResultsButtons : public ResultsScreenFixture {
protected:
    // Asks for each known screen type in turn and returns the first that is running. "other"
    // matches no expected value, so an unlisted screen fails the comparison instead of passing
    // unseen. Any MultiPlayerMatchingScene counts as "rematch", and its mode has to be checked
    // separately.
    std::string screenName() const {
        if (runningScreen<GameCompletedScene>()) return "results";
        if (runningScreen<StoryScene>()) return "stage list";
        if (runningScreen<GameScene>()) return "match";
        if (runningScreen<MultiPlayerStageScene>()) return "lobby";
        if (runningScreen<MultiPlayerMatchingScene>()) return "rematch";
        return "other";
    }

    // Connects before the results are shown, because an online result entered without a connection
    // starts with Back to Lobby instead of Rematch. The returned screen has already settled, so a
    // test can tap at once.
    GameCompletedScene* showOnline(bool won = true, std::int64_t playerScore = 50) {
        connect();
        GameCompletedScene* screen = showResults(progressiontest::onlineMap(), won, playerScore);
        harness_.advance(progressiontest::kSettleSeconds);
        return screen;
    }

    // Keeps just the first argument of each recorded call, in call order, so the parameters of a
    // report are not compared. Use hostCalls() where they matter. A call recorded without
    // arguments makes at(0) throw, which fails the test.
    std::vector<std::string> reportNames(const char* method) const {
        std::vector<std::string> names;
        for (const auto& call : host_.callsTo(method)) names.push_back(call.args.at(0));
        return names;
    }
};

// The positive button a match leaves, and what one tap on it does.
struct PositiveCase {
    const char* name;
    bool online;
    bool won;
    // Lives held before the result is shown, not after. With 1, a lost match takes the last life
    // and the screen is tested with none.
    int livesBefore;
    // Matters to the online rows: false makes the screen open with Back to Lobby.
    bool connected;
    bool tutorial;
    // Negative values carry the way the match ended: without a connection, -1 gives the
    // disconnected message and -2 the quit message, while an ordinary score such as 50 gives the
    // opponent-left message.
    std::int64_t playerScore;
    // The button and the message line as the screen settles.
    const char* label;
    // The tag tells the button's states apart where the label cannot: the waiting and the accepted
    // state both read "* * *" but carry different tags.
    int tag;
    const char* message;
    // After one tap: the screen, the button, the message line, the dialog opened, what was sent,
    // and the DDNA reports of the tap.
    const char* screenAfter;
    // Compared when the tap stays on the results. Rows that lead to another screen put 0 here, and
    // it is not read.
    int tagAfter;
    // Like tagAfter, read just for rows that stay on the results. It is the line straight after
    // the tap, before any time passes.
    const char* messageAfter;
    // "out of lives" expects that dialog. Any other text, such as the empty string, expects it to
    // be absent.
    const char* dialogAfter;
    std::vector<std::string> sentAfter;
    // Report names without their parameters, in the order they were made. Reports made while the
    // screen was being shown are cleared before the tap.
    std::vector<std::string> reportsAfter;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in a
// failure instead of a dump of the struct's bytes.
void PrintTo(const PositiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PositiveButton : public ResultsButtons, public testing::WithParamInterface<PositiveCase> {};

// The lives, the tutorial flag and the connection are all set before showResults(), so the screen
// is built from them. The screen is then checked once as it settles, once right after the tap and
// once after half a second, when a change of screen has taken place.
TEST_P(PositiveButton, StartsAsTheMatchLeftItAndActsOnATap) {
    const PositiveCase& c = GetParam();
    // Turns the lives wanted into lives to spend from a full set, so a row that asks for full
    // hearts spends none.
    spendLives(VGame::kLifeSlots - c.livesBefore);
    // True puts the tutorial on the results screen, where it takes the tap. Online and
    // single-player results use different keys, so the wrong one would leave the button working.
    if (c.tutorial) store()->setBoolForKey(c.online ? "mp_tut2" : "sp_tut4", true);
    if (c.connected) connect();
    GameCompletedScene* screen =
        showResults(c.online ? progressiontest::onlineMap() : progressiontest::storyMap(1, 3),
                    c.won, c.playerScore);
    ASSERT_NE(screen, nullptr);
    harness_.advance(progressiontest::kSettleSeconds);
    EXPECT_EQ(screen->getPositiveLabel(), c.label);
    EXPECT_EQ(screen->getPositiveButton()->getTag(), c.tag);
    EXPECT_EQ(screen->getMessage(), c.message);

    // Drops what showing the screen reported, so that reportsAfter describes the tap alone.
    host_.clear();
    const int clicksBefore = clicks();
    tapPositive(screen);
    // The message and the tag are read before time advances. Within the next half second another
    // screen may take over, and this one must not be read after that.
    const std::string messageAfterTap = screen->getMessage();
    const int tagAfterTap = screen->getPositiveButton()->getTag();
    harness_.advance(0.5f);

    EXPECT_EQ(screenName(), c.screenAfter);
    // Rows that leave the results have placeholders for the tag and the message, so comparing them
    // would fail for no reason.
    if (std::string(c.screenAfter) == "results") {
        EXPECT_EQ(tagAfterTap, c.tagAfter);
        EXPECT_EQ(messageAfterTap, c.messageAfter);
    }
    // Looked up after the half second, and checked for every row, so a row that should start a
    // match also fails if the dialog opens.
    const bool outOfLives = shownDialog<OutOfLivesDialog>() != nullptr;
    EXPECT_EQ(outOfLives, std::string(c.dialogAfter) == "out of lives");
    EXPECT_EQ(sent(), c.sentAfter);
    EXPECT_EQ(reportNames("trackEventDDNA"), c.reportsAfter);
    // A tap that does anything clicks once; a tutorial on screen takes it silently.
    EXPECT_EQ(clicks() - clicksBefore, c.tutorial ? 0 : 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PositiveButton,
    testing::Values(
        // name, online, won, lives before, connected, tutorial, score ->
        //   label, tag, message -> after a tap: screen, tag, message, dialog, sent, DDNA reports
        PositiveCase{"StageWonContinues", false, true, 5, false, false, 50,
                     "Continue", Tags::kContinueTag, "",
                     "stage list", 0, "", "", {}, {}},
        PositiveCase{"StageLostRetries", false, false, 5, false, false, 12,
                     "Retry", Tags::kRetryTag, "",
                     "match", 0, "", "", {}, {"stageStarted"}},
        // The loss took the last life: Retry starts nothing.
        PositiveCase{"LastLifeLostRetryNeedsALife", false, false, 1, false, false, 12,
                     "Retry", Tags::kRetryTag, "",
                     "results", Tags::kRetryTag, "", "out of lives", {}, {}},
        PositiveCase{"TutorialOnScreenTakesNoTap", false, true, 5, false, true, 50,
                     "Continue", Tags::kContinueTag, "",
                     "results", Tags::kContinueTag, "", "", {}, {}},
        PositiveCase{"OnlineWonAsksForARematch", true, true, 5, true, false, 50,
                     "Rematch", Tags::kRematchTag, "",
                     "results", Tags::kWaitingTag, Tags::kWaitingMessage, "", {kRequest},
                     {"rematch"}},
        // A rematch needs no life.
        PositiveCase{"OnlineLostWithoutLivesStillAsks", true, false, 1, true, false, 20,
                     "Rematch", Tags::kRematchTag, "",
                     "results", Tags::kWaitingTag, Tags::kWaitingMessage, "", {kRequest},
                     {"rematch"}},
        PositiveCase{"OnlineTutorialOnScreenTakesNoTap", true, true, 5, true, true, 50,
                     "Rematch", Tags::kRematchTag, "",
                     "results", Tags::kRematchTag, "", "", {}, {}},
        // Entered with the connection gone: the lobby, with its ad.
        PositiveCase{"OpponentGoneLeadsToTheLobby", true, true, 5, false, false, 50,
                     "Back to Lobby", Tags::kLobbyTag, Tags::kOpponentLeftMessage,
                     "lobby", 0, "", "", {}, {"backToLobby"}},
        PositiveCase{"DisconnectedLeadsToTheLobby", true, false, 5, false, false, -1,
                     "Back to Lobby", Tags::kLobbyTag, Tags::kDisconnectedMessage,
                     "lobby", 0, "", "", {}, {"backToLobby"}},
        PositiveCase{"QuitLeadsToTheLobby", true, false, 5, false, false, -2,
                     "Back to Lobby", Tags::kLobbyTag, Tags::kQuitMessage,
                     "lobby", 0, "", "", {}, {"backToLobby"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Continue after the first win of a story's last stage opens the story list with the next
// story's lock breaking.
TEST_F(ResultsButtons, ContinueAfterAStoryBreaksTheNextLock) {
    // The level index and the map both point at stage 8, so the win counts as finishing the story.
    game_->setCurrentLevelIndex(8);
    GameCompletedScene* screen = showResults(progressiontest::storyMap(1, 8), true);
    // Checked before the tap because the route depends on it: a win that completes no story, like
    // stage 3 in the cases above, continues to the stage list instead of the story list.
    ASSERT_EQ(screen->getCompletedStory(), 1);
    harness_.advance(progressiontest::kSettleSeconds);
    tapPositive(screen);
    harness_.advance(0.5f);
    EXPECT_NE(runningScreen<SinglePlayerScene>(), nullptr);
    // Searches the running screen for the lock by its skeleton file. The dynamic_cast gives null
    // for nodes of other types, and the predicate then skips them.
    EXPECT_NE(harness_.find([](const engine::Node* n) {
        auto* skeleton = dynamic_cast<const engine::SkeletonNode*>(n);
        return skeleton && skeleton->getSkeletonFile() == "anim/lock-breaking/skeleton.json";
    }),
              nullptr);
}

TEST_F(ResultsButtons, ARetriedSpecialMatchIsTheSameMatch) {
    GameCompletedScene* screen = showResults(progressiontest::specialMap(2), false, 10);
    harness_.advance(progressiontest::kSettleSeconds);
    tapPositive(screen);
    harness_.advance(0.5f);
    auto* match = runningScreen<GameScene>();
    ASSERT_NE(match, nullptr);
    // Compares the whole map with a freshly built one, so a parameter lost, added or changed on
    // the way through the results screen fails, not just a wrong special number.
    EXPECT_EQ(match->getMatchParameterMap().values(), progressiontest::specialMap(2));
}

// Back from an online match closes the connection without its closed event.
TEST_F(ResultsButtons, BackFromAnOnlineMatchClosesSilently) {
    showOnline();
    harness_.pressBack();
    harness_.advance(0.5f);
    EXPECT_EQ(screenName(), "lobby");
    // The whole list is compared: there must be exactly one closing, and it must be the silent
    // kind. A second close would fail as well.
    EXPECT_EQ(client()->getClosings(), std::vector<bool>{false});
    EXPECT_FALSE(client()->isConnected());
}

// There is no connect() here, which is what makes the positive button Back to Lobby for an online
// match.
TEST_F(ResultsButtons, TheLobbyButtonShowsTheLobbyAdAndLeavesTheConnection) {
    GameCompletedScene* screen = showResults(progressiontest::onlineMap(), true);
    harness_.advance(progressiontest::kSettleSeconds);
    host_.clear();
    tapPositive(screen);
    EXPECT_EQ(hostCalls("showFullscreenAd"), std::vector<std::string>{"BACK_TO_LOBBY"});
    // The trailing space is part of the expected text and must stay.
    EXPECT_EQ(hostCalls("engagementWithDecisionPoint"), std::vector<std::string>{"BackToLobby "});
    // Nothing was stored or spent beforehand, so the report carries cohort 0 and all 5 lives.
    EXPECT_EQ(hostCalls("trackEventDDNA"),
              std::vector<std::string>{"backToLobby {\"cohortNumber\":0,\"lifeBalance\":5}"});
    // Unlike the back key, which records a closing, this button must leave the client alone.
    EXPECT_TRUE(client()->getClosings().empty());
}

// An online loss costs a life although asking for a rematch needs none: the set of 5 becomes 4
// before the tap reports it. The stored cohort 7 shows that the value is read from the store and
// is not the default 0.
TEST_F(ResultsButtons, ARematchRequestReportsTheLives) {
    store()->setIntegerForKey(keys::COHORT_NUMBER, 7);
    GameCompletedScene* screen = showOnline(false, 20);
    host_.clear();
    tapPositive(screen);
    EXPECT_EQ(hostCalls("trackEventDDNA"),
              std::vector<std::string>{"rematch {\"cohortNumber\":7,\"lifeBalance\":4}"});
    EXPECT_EQ(screen->getPositiveLabel(), Tags::kWaitingLabel);
}

// The positive button's state as the other device's messages and the connection's news arrive.
struct HandshakeCase {
    const char* name;
    // True taps Rematch before the first arrival, so this device has already sent its own request
    // and is waiting when the others come in.
    bool tapFirst;
    // Delivered one after another in this order with no time advanced between them, so a row can
    // describe messages that arrive within one frame.
    std::vector<std::string> arrivals;
    const char* label;
    int tag;
    // A std::string because some rows use kRequested, which is put together at run time.
    std::string message;
    // Checked twice: as the screen's flag right after the arrivals, and as the screen that is
    // running half a second later.
    bool rematch;
    // Everything sent during the case, including the request from the first tap, so a row with
    // tapFirst expects at least kRequest.
    std::vector<std::string> sent;
};

void PrintTo(const HandshakeCase& c, std::ostream* os) {
    *os << c.name;
}

class Handshake : public ResultsButtons, public testing::WithParamInterface<HandshakeCase> {};

// An arrival is an in-game message (JSON) or an event's name.
TEST_P(Handshake, FollowsTheOtherDevice) {
    const HandshakeCase& c = GetParam();
    GameCompletedScene* screen = showOnline();
    if (c.tapFirst) tapPositive(screen);
    for (const std::string& arrival : c.arrivals) {
        // The first character picks the route: text that opens with a brace is relayed as a
        // message, anything else is sent as the name of an event. An arrival must not be empty,
        // since front() needs a character.
        if (arrival.front() == '{') {
            relay(arrival);
        } else {
            game_->sendCustomEvent(arrival);
        }
    }
    // These checks come before the time advances, because a rematch that has started replaces this
    // screen during the next half second.
    EXPECT_EQ(screen->getPositiveLabel(), c.label);
    EXPECT_EQ(screen->getPositiveButton()->getTag(), c.tag);
    EXPECT_EQ(screen->getMessage(), c.message);
    EXPECT_EQ(screen->isRematchStarted(), c.rematch);
    EXPECT_EQ(sent(), c.sent);
    harness_.advance(0.5f);
    EXPECT_EQ(screenName(), c.rematch ? "rematch" : "results");
}

// The opponent's name comes first and the constant supplies the rest of the line. The first part
// is made a std::string so that + joins text.
const std::string kRequested = std::string(kOpponentName) + Tags::kRequestedMessage;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Handshake,
    testing::Values(
        // name, tap Rematch first, arrivals -> label, tag, message, rematch started, sent
        HandshakeCase{"TheOpponentAsks", false, {kRequest},
                      "Accept", Tags::kAcceptTag, kRequested, false, {}},
        HandshakeCase{"TheOpponentAccepts", true, {kAccepted},
                      "* * *", Tags::kUsedTag, Tags::kAcceptedMessage, true, {kRequest}},
        // Both asked before either request arrived: no acceptance is sent.
        HandshakeCase{"BothAskAtOnce", true, {kRequest},
                      "* * *", Tags::kWaitingTag, Tags::kWaitingMessage, true, {kRequest}},
        HandshakeCase{"TheOpponentLeaves", true, {events::EVENT_MP_OPPONENT_LEFT},
                      "Back to Lobby", Tags::kLobbyTag, Tags::kOpponentLeftMessage, false,
                      {kRequest}},
        HandshakeCase{"TheConnectionCloses", false, {events::EVENT_MP_ON_CLOSED},
                      "Back to Lobby", Tags::kLobbyTag, Tags::kDisconnectedMessage, false, {}},
        HandshakeCase{"ARequestAfterTheOpponentLeftOffersAcceptAgain", false,
                      {events::EVENT_MP_OPPONENT_LEFT, kRequest},
                      "Accept", Tags::kAcceptTag, kRequested, false, {}},
        // Requests and acceptances repeated start one rematch.
        HandshakeCase{"RepeatsStartOneRematch", true, {kRequest, kRequest, kAccepted},
                      "* * *", Tags::kUsedTag, Tags::kAcceptedMessage, true, {kRequest}},
        // Messages of other kinds, and malformed ones, change nothing.
        HandshakeCase{"OtherMessagesAreIgnored", false,
                      {R"({"an":"tg"})", R"({"an":5})", R"({"an":["request_rematch"]})",
                       R"("request_rematch")", "{\"an\":\"request_rematch\"", "null",
                       R"({"kind":"request_rematch"})"},
                      "Rematch", Tags::kRematchTag, "", false, {}},
        HandshakeCase{"OtherEventsAreIgnored", false, {events::EVENT_MP_WAITING_ON_OPPONENT},
                      "Rematch", Tags::kRematchTag, "", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ResultsButtons, AcceptingSendsTheAcceptanceAndStartsTheRematch) {
    GameCompletedScene* screen = showOnline();
    // The request turns Rematch into Accept, so the tap below answers it. Without this line the
    // same tap would send a request of its own and wait.
    relay(kRequest);
    tapPositive(screen);
    EXPECT_EQ(sent(), std::vector<std::string>{kAccepted});
    // The device that accepts starts right away, without waiting for an answer. The one that asked
    // starts when the acceptance arrives.
    EXPECT_TRUE(screen->isRematchStarted());
    harness_.advance(0.5f);
    EXPECT_EQ(screenName(), "rematch");
    // The name "rematch" stands for any matching screen, so the mode is what proves that this one
    // does not look for a new opponent.
    EXPECT_EQ(runningScreen<MultiPlayerMatchingScene>()->getMode(),
              MultiPlayerMatchingScene::kReMatchMode);
}

TEST_F(ResultsButtons, ASecondRematchTapOnlyClicks) {
    GameCompletedScene* screen = showOnline();
    tapPositive(screen);
    // Taken after the first tap, so that the difference counts the second tap's click alone.
    const int clicksBefore = clicks();
    tapPositive(screen);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    // One request after two taps: the waiting button still clicks but must not send again.
    EXPECT_EQ(sent(), std::vector<std::string>{kRequest});
    EXPECT_EQ(screen->getPositiveButton()->getTag(), Tags::kWaitingTag);
}

// Both arrivals change the button after an online match, to Accept and to Back to Lobby. A
// single-player result must keep Continue and an empty message line.
TEST_F(ResultsButtons, SingleResultsIgnoreTheBus) {
    GameCompletedScene* screen = showResults(progressiontest::storyMap(1, 3), true);
    relay(kRequest);
    game_->sendCustomEvent(events::EVENT_MP_OPPONENT_LEFT);
    EXPECT_EQ(screen->getPositiveButton()->getTag(), Tags::kContinueTag);
    EXPECT_EQ(screen->getMessage(), "");
}

// The rematch keeps the room and the opponent, marks the match a rematch, and drops the rules
// and everything else; a key the finished match lacked stays as an empty value.
TEST_F(ResultsButtons, TheRematchStartsFromTheRoomAndTheOpponentAlone) {
    ValueMap map = progressiontest::onlineMap();
    // Leaves the finished match without one of the keys that the rematch copies, to check that the
    // key comes out present but null.
    map.erase(matchkeys::GAME_OPPONENT_MP_VER);
    // This key belongs to the finished match alone and must be missing from the list of keys
    // below.
    map[matchkeys::GAME_STARTING_LETTER] = Value("q");
    connect();
    // Written straight into the client's map through the reference it returns. Leftovers there
    // have to go too, not just those in the map handed to the screen.
    client()->getMatchParameterMap()[matchkeys::RULE_MAX_TURNS] = Value(9);
    GameCompletedScene* screen = showResults(map, true);
    // Called directly, without a tap or a handshake, so the test sees the map before a matching
    // screen can add to it.
    screen->resetGameRules();

    const ValueMap& rematch = client()->getMatchParameterMap();
    // Keys are collected in the map's own order and compared as a whole list. A key added to the
    // rematch must therefore be entered here at its place in that order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : rematch) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        matchkeys::GAME_OPPONENT_MP_VER, "game_creator", "game_opponent_client_id",
                        "game_opponent_icon", "game_opponent_id", "game_opponent_name",
                        "game_opponent_xp", "game_rematch", "game_room_id", "game_type"}));
    // at() throws for a missing key, so this line tells a key holding an empty value from one that
    // is absent.
    EXPECT_TRUE(rematch.at(matchkeys::GAME_OPPONENT_MP_VER).isNull());
    EXPECT_EQ(rematch.at(matchkeys::GAME_TYPE).asInt(), progressiontest::kQuickMatch);
    EXPECT_EQ(rematch.at(matchkeys::GAME_ROOM_ID).asString(), "room-1");
    EXPECT_TRUE(rematch.at(matchkeys::GAME_CREATOR).asBool());
    EXPECT_EQ(rematch.at(matchkeys::GAME_OPPONENT_CLIENT_ID).asString(),
              progressiontest::kOpponentClientId);
    EXPECT_EQ(rematch.at(matchkeys::GAME_OPPONENT_NAME).asString(), kOpponentName);
    EXPECT_EQ(rematch.at(matchkeys::GAME_OPPONENT_XP).asInt(), 40);
    EXPECT_EQ(rematch.at(matchkeys::GAME_OPPONENT_ICON).asInt(), 3);
    EXPECT_TRUE(rematch.at(matchkeys::GAME_REMATCH).asBool());
    // The connection of the finished match carries the rematch.
    EXPECT_TRUE(client()->isConnected());
}

// The emoji row: a tap shows the emoji on the player and sends it; the opponent's arrive on the
// opponent, when they are emoji codes at all.
TEST_F(ResultsButtons, AnEmojiTapShowsAndSendsIt) {
    // The row is built from the stored pack, so the pack is set before the screen is shown.
    store()->setIntegerForKey(keys::CURRENT_EMOJI_PACK, 1);
    GameCompletedScene* screen = showOnline();
    std::vector<engine::Node*> emoji = harness_.findAll(
        [](const engine::Node* n) { return n->getTag() == GameCompletedScene::kEmojiTag; });
    // An assertion that ends the test, because emoji[2] below would read past the end of a shorter
    // row.
    ASSERT_EQ(emoji.size(), 5u);
    // A name is the pack followed by the place in it: pack 1 and first emoji give "11". The third,
    // emoji[2], is therefore "13", which is the code sent and the 3 in the skeleton's path.
    EXPECT_EQ(emoji.front()->getName(), "11");
    // The resting height. The tapped emoji must be above it after 0.1 seconds and back within 0.01
    // of it after 0.3 seconds in all.
    const float y = emoji[2]->getPositionY();
    const int clicksBefore = clicks();
    harness_.tap(emoji[2]);
    harness_.advance(0.1f);
    EXPECT_GT(emoji[2]->getPositionY(), y);
    harness_.advance(0.2f);
    EXPECT_NEAR(emoji[2]->getPositionY(), y, 0.01f);
    // Unlike the positive button, an emoji makes no click sound.
    EXPECT_EQ(clicks(), clicksBefore);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"an":"emoji_used","emoji":"13"})"});
    const auto& shown = screen->getPlayerAvatar()->getAnimationLayer()->getChildren();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(static_cast<engine::SkeletonNode*>(shown.front())->getSkeletonFile(),
              "emojis/cat/3/skeleton.json");
}

// The codes still run from 31 to 35, but the file stays the same for all five and the animation
// differs. In the cat pack the last digit picks the file instead.
TEST_F(ResultsButtons, TheBotPackPlaysOneSkeletonWithFiveAnimations) {
    store()->setIntegerForKey(keys::CURRENT_EMOJI_PACK, Avatar::kBotPack);
    showOnline();
    std::vector<std::string> shown;
    for (engine::Node* node : harness_.findAll(
             [](const engine::Node* n) { return n->getTag() == GameCompletedScene::kEmojiTag; })) {
        // The cast is unchecked and relies on each node tagged as an emoji being a skeleton.
        auto* emoji = static_cast<engine::SkeletonNode*>(node);
        shown.push_back(node->getName() + " " + emoji->getSkeletonFile() + " " +
                        emoji->getCurrentAnimation(0));
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "31 emojis/bot/1/skeleton.json angry", "32 emojis/bot/1/skeleton.json crying",
                  "33 emojis/bot/1/skeleton.json laughing", "34 emojis/bot/1/skeleton.json shock",
                  "35 emojis/bot/1/skeleton.json winking"}));
}

struct PeerEmojiCase {
    const char* name;
    // Relayed as it stands, so it can hold values of the wrong type. A usable code is a string
    // such as "24": pack 2, emoji 4.
    const char* message;
    const char* skeleton;  // shown on the opponent's avatar, or ""
};

void PrintTo(const PeerEmojiCase& c, std::ostream* os) {
    *os << c.name;
}

class PeerEmoji : public ResultsButtons, public testing::WithParamInterface<PeerEmojiCase> {};

// The code in the message picks both the pack and the emoji, and this device's own pack is left
// unset. A code that is refused must leave the opponent's avatar empty.
TEST_P(PeerEmoji, ShowsOnlyAnEmojiCode) {
    GameCompletedScene* screen = showOnline();
    relay(GetParam().message);
    const auto& shown = screen->getOpponentAvatar()->getAnimationLayer()->getChildren();
    if (std::string(GetParam().skeleton).empty()) {
        EXPECT_TRUE(shown.empty());
    } else {
        // Ends the test on an empty layer, since front() below needs an element.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(static_cast<engine::SkeletonNode*>(shown.front())->getSkeletonFile(),
                  GetParam().skeleton);
    }
    // Checked for good and refused codes alike: an emoji message must not move the rematch
    // handshake.
    EXPECT_EQ(screen->getPositiveButton()->getTag(), Tags::kRematchTag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeerEmoji,
    testing::Values(PeerEmojiCase{"ACode", R"({"an":"emoji_used","emoji":"24"})",
                                  "emojis/monkey/4/skeleton.json"},
                    // A pack this game lacks plays the default pack.
                    PeerEmojiCase{"AnUnknownPack", R"({"an":"emoji_used","emoji":"72"})",
                                  "emojis/default/2/skeleton.json"},
                    PeerEmojiCase{"ANumber", R"({"an":"emoji_used","emoji":13})", ""},
                    PeerEmojiCase{"NoEmoji", R"({"an":"emoji_used"})", ""},
                    PeerEmojiCase{"AnEmojiOutsideThePack", R"({"an":"emoji_used","emoji":"19"})",
                                  ""},
                    PeerEmojiCase{"ANegativeCode", R"({"an":"emoji_used","emoji":"-13"})", ""},
                    PeerEmojiCase{"TrailingText", R"({"an":"emoji_used","emoji":"13abc"})", ""},
                    PeerEmojiCase{"AnEnormousCode",
                                  R"({"an":"emoji_used","emoji":"99999999999999999993"})", ""},
                    PeerEmojiCase{"AnObject", R"({"an":"emoji_used","emoji":{"code":"13"}})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The video offer after a won single-player match alternates its two pictures, counting only the
// offers shown.
TEST_F(ResultsButtons, TheVideoOffersAlternate) {
    host_.rewardVideoAvailable = true;
    std::vector<std::string> offers;
    // Shows one result, lets it settle and notes the offer's name and opacity, or "none" without a
    // button. The opacity of 255 shows that the button has fully appeared by then.
    auto offer = [&](const ValueMap& map, bool won) {
        GameCompletedScene* screen = showResults(map, won);
        harness_.advance(progressiontest::kSettleSeconds);
        engine::Node* button = harness_.findByTag(GameCompletedScene::kVideoTag);
        offers.push_back(button ? button->getName() + " " +
                                      std::to_string(static_cast<int>(button->getOpacity()))
                                : "none");
        return screen;
    };
    // The calls run on one store, so the count carries over from result to result. A lost match,
    // an online win and a win without a video leave the turn unchanged: the special match gets B,
    // and the last win gets A again.
    offer(progressiontest::storyMap(1, 3), true);
    offer(progressiontest::storyMap(1, 3), false);
    offer(progressiontest::onlineMap(), true);
    offer(progressiontest::specialMap(2), true);
    host_.rewardVideoAvailable = false;
    offer(progressiontest::storyMap(1, 3), true);
    host_.rewardVideoAvailable = true;
    offer(progressiontest::storyMap(1, 3), true);
    EXPECT_EQ(offers, (std::vector<std::string>{"EndOFGameA 255", "none", "none", "EndOFGameB 255",
                                                "none", "EndOFGameA 255"}));
    // Three offers were shown and the count stands at 4, which fits a count that starts at 1 and
    // goes up by one for each offer.
    EXPECT_EQ(store()->getIntegerForKey(GameCompletedScene::kVideoCountKey, 0), 4);
}

TEST_F(ResultsButtons, WatchingTheVideoUsesTheOffer) {
    host_.rewardVideoAvailable = true;
    // A stored count of 2 makes this win show the second picture without showing the first one
    // before it.
    store()->setIntegerForKey(GameCompletedScene::kVideoCountKey, 2);
    showResults(progressiontest::storyMap(1, 3), true);
    harness_.advance(progressiontest::kSettleSeconds);
    engine::Node* button = harness_.findByName(GameCompletedScene::kSecondOfferName);
    ASSERT_NE(button, nullptr);
    // Clears what showing the offer recorded, so the calls checked next come from the tap.
    host_.clear();
    harness_.tap(button);
    EXPECT_EQ(hostCalls("showRewardVideo"), std::vector<std::string>{"VIDEO_FOR_AUTOCOMPLETE"});
    EXPECT_EQ(hostCalls("trackEvent"),
              std::vector<std::string>{"Watched Video - Single Player {\"value\":\"Less Text\"}"});
    // The offer is hidden and also marked used. The second tap goes to the same node and must not
    // ask for another video.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->getTag(), GameCompletedScene::kUsedTag);
    host_.clear();
    harness_.tap(button);
    EXPECT_TRUE(hostCalls("showRewardVideo").empty());
    EXPECT_EQ(screenName(), "results");
}

// The hearts' touch area opens the lives dialog only while a life is missing.
TEST_F(ResultsButtons, TheHeartsOpenTheLivesDialogWhenALifeIsMissing) {
    // A win costs no life, so the hearts are still full for the first tap. A lost match here would
    // already have one missing.
    showResults(progressiontest::storyMap(1, 3), true);
    harness_.advance(progressiontest::kSettleSeconds);
    engine::Node* area = harness_.findByName(GameCompletedScene::kHeartsAreaName);
    ASSERT_NE(area, nullptr);
    harness_.tap(area);
    EXPECT_EQ(shownDialog<CurrentLivesDialog>(), nullptr);

    // Spent while the screen is up, and the same area is tapped again. The lives must therefore be
    // looked at on each tap, not just when the screen is built.
    spendLives(1);
    harness_.tap(area);
    EXPECT_NE(shownDialog<CurrentLivesDialog>(), nullptr);
}

}  // namespace
