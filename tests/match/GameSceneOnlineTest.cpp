// The match screen in online play: the messages it sends and what it accepts from a peer, pings
// to old clients, the flag that keeps ads away, quitting and the absence rule.
#include "core/Avatar.h"
#include "engine/base/Clock.h"
#include "engine/scene/Layer.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

using GameSceneOnline = GameSceneFixture;

// The points relayed are the word's length plus the two-point bonus for a new word, so a word of
// four letters goes out with 6. The same entry must also reach the host once as a tracking event.
TEST_F(GameSceneOnline, PlayersEntriesAreRelayedWithTheirPointsAndTracked) {
    start(onlineMap(true, 2, 50));
    const std::string word = playWord(4);
    ASSERT_FALSE(word.empty());
    ASSERT_EQ(sent("fw").size(), 1u);
    // The message is compared as text, not as parsed JSON, so even the uneven spaces around the
    // colon after pt have to stay as they are.
    EXPECT_EQ(sent("fw")[0], "{\"an\":\"fw\",\"w\":\"" + word +
                                 "\", \"pt\" : " + std::to_string(word.size() + 2) + "}");
    EXPECT_EQ(hostCalls("trackEventDDNA"), std::vector<std::string>{"multiplayerWordPlayed"});
    // Index 1 picks the second argument of the recorded call, which is the event's JSON, while the
    // call above looks at the event's name.
    EXPECT_EQ(hostCalls("trackEventDDNA", 1)[0],
              "{\"wordPlayed\":\"" + word + "\",\"wordLength\":" + std::to_string(word.size()) +
                  ",\"wordPlayedLastLetter\":\"" + word.substr(word.size() - 1) + "\"}");
    // Typing sends the typing notice.
    EXPECT_EQ(sent("tg").size(), 1u);
}

struct PeerEntryCase {
    const char* name;
    // "%" stands for the letter the chain asks for, "#" for another one.
    std::string message;
    // Tells an accepted turn from a refused one. The points can't do that, because an accepted
    // empty turn scores 0 as well.
    bool counted;
    // The opponent's whole score after the message, which is 0 for a refused entry.
    std::int64_t points;
};

class PeerEntries : public GameSceneFixture, public ::testing::WithParamInterface<PeerEntryCase> {};

// The player moves first with a word whose last letter is known; the peer answers. The checks
// themselves are PeerMessage's; these cases show the screen applies them, once per turn.
TEST_P(PeerEntries, CountOnlyAsAKeyboardCouldHaveMadeThemOncePerTurn) {
    const PeerEntryCase& c = GetParam();
    start(onlineMap(true, 2, 50));
    const std::string word = playWord(3);
    ASSERT_FALSE(word.empty());
    const std::string start = word.substr(word.size() - 1);
    // Any letter that differs from the one asked for will do: z, or y when the chain itself asks
    // for z.
    const std::string other = start == "z" ? "y" : "z";
    // The clock has to pass the player's own entry first, so that the message arrives during the
    // peer's turn.
    harness_->advance(timeline::kAfterPlayerEntry + timeline::kSlackTurn);
    std::string message = c.message;
    // Only the first placeholder is replaced, so a message in the table may hold one at most.
    if (const auto at = message.find('%'); at != std::string::npos) message.replace(at, 1, start);
    if (const auto at = message.find('#'); at != std::string::npos) message.replace(at, 1, other);
    relay(message);
    EXPECT_EQ(scene_->getOpponentTurns(), c.counted ? 1 : 0);
    EXPECT_EQ(scene_->getOpponentScore(), c.points);
    if (c.counted) {
        // One entry per turn: a second one before the player has moved is ignored.
        relay(message);
        EXPECT_EQ(scene_->getOpponentTurns(), 1);
        EXPECT_TRUE(waitForPlayersTurn());
    }
}

// With t as the letter asked for, "%oad" becomes "toad", four letters long. It may claim 4, or 6
// with the new-word bonus, while 900 and -50 both fall back to 4. Missing points count as 0, not
// as the length. The start letter alone is a valid empty turn, and the 7 points it claims are
// dropped.
const PeerEntryCase kPeerEntryCases[] = {
    {"Plain", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 4}", true, 4},
    {"NewWordBonus", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 6}", true, 6},
    {"NoPointsGiven", "{\"an\":\"fw\",\"w\":\"%oad\"}", true, 0},
    // Impossible points score the word's length, as the screen's header says.
    {"InflatedPoints", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 900}", true, 4},
    {"NegativePoints", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : -50}", true, 4},
    {"EmptyTurn", "{\"an\":\"fw\",\"w\":\"%\", \"pt\" : 7}", true, 0},
    {"WrongStartLetter", "{\"an\":\"fw\",\"w\":\"#oad\", \"pt\" : 4}", false, 0},
    {"NotLetters", "{\"an\":\"fw\",\"w\":\"%o ad\\\"\", \"pt\" : 4}", false, 0},
    {"Capitals", "{\"an\":\"fw\",\"w\":\"%OAD\", \"pt\" : 4}", false, 0},
    {"WordMissing", "{\"an\":\"fw\", \"pt\" : 4}", false, 0},
    {"WordNotText", "{\"an\":\"fw\",\"w\":12, \"pt\" : 4}", false, 0},
    {"NotAnObject", "[\"fw\"]", false, 0},
    {"NoKind", "{\"w\":\"%oad\"}", false, 0},
    {"NotJson", "{\"an\":\"fw\",", false, 0},
};

// gtest builds the test's name from this string, so each case name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Relayed, PeerEntries, ::testing::ValuesIn(kPeerEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument of onlineMap, 1 here, marks an old client. Such a peer is judged by
// comparing pings sent with pings received, but only once it has sent a first one.
TEST_F(GameSceneOnline, OldClientsArePingedAndSilenceCountsAsLeaving) {
    start(onlineMap(true, 1, 50));
    harness_->advance(GameScene::kPingInterval + timeline::kSlack);
    EXPECT_EQ(sent("p").size(), 1u);
    // No ping received yet: the pings go on whatever the count.
    harness_->advance(GameScene::kPingInterval * 6);
    // One ping from the first interval and six from the next six. The silence so far has not ended
    // the match.
    EXPECT_EQ(sent("p").size(), 7u);
    EXPECT_TRUE(results().empty());

    // The first ping heard brings the sent count, 7 by now, down to 1. The pings sent before the
    // peer answered are therefore not held against it.
    relay("{\"an\":\"p\"}");
    EXPECT_EQ(scene_->getPingsSent(), 1);
    EXPECT_EQ(scene_->getPingsReceived(), 1);
    // Sent minus received reaches 3 after two more pings; the step after gives up.
    harness_->advance(GameScene::kPingInterval * 3);
    EXPECT_TRUE(sent("ping_mismatch").empty());
    harness_->advance(GameScene::kPingInterval);
    EXPECT_EQ(sent("ping_mismatch").size(), 1u);
    // Comparing with a vector of one element also shows that the connection was closed just once.
    EXPECT_EQ(client_.closings(), std::vector<bool>{false});
    EXPECT_EQ(hostCalls("trackEvent", 1), std::vector<std::string>{"{\"event\":\"ping_flag1\"}"});
    ASSERT_TRUE(waitForResult());
    // The player has typed no word, yet the win is reported with the 50 points the match was set
    // up for.
    EXPECT_EQ(results()[0].playerScore, 50);
    EXPECT_EQ(results()[0].opponentScore, 0);
    EXPECT_TRUE(results()[0].won);
}

// Here the peer gives up first. The outcome is the same as when this side notices the silence, but
// the tracked event is ping_flag2 instead of ping_flag1, which keeps the two apart.
TEST_F(GameSceneOnline, PeerReportingAMismatchHasLeft) {
    start(onlineMap(true, 1, 50));
    relay("{\"an\":\"ping_mismatch\"}");
    EXPECT_EQ(client_.closings(), std::vector<bool>{false});
    EXPECT_EQ(hostCalls("trackEvent", 1), std::vector<std::string>{"{\"event\":\"ping_flag2\"}"});
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results()[0].playerScore, 50);
}

struct OnScreenCase {
    const char* name;
    ValueMap map;
    // Expected value of the static flag while the match screen is up. It must be false for every
    // case once the screen has been replaced.
    bool multiplayerOn;
    bool pinged;
};

class OnScreen : public GameSceneFixture, public ::testing::WithParamInterface<OnScreenCase> {};

TEST_P(OnScreen, OnlyARealOpponentKeepsAdsAwayAndIsPingedOnAnOldClient) {
    const OnScreenCase& c = GetParam();
    start(c.map);
    EXPECT_EQ(VGame::MULTIPLAYER_ON, c.multiplayerOn);
    harness_->advance(GameScene::kPingInterval + timeline::kSlack);
    EXPECT_EQ(!sent("p").empty(), c.pinged);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The old screen needs this frame to go away before the flag is read again.
    harness_->frame();
    EXPECT_FALSE(VGame::MULTIPLAYER_ON);
    // The count is kept because the pinged cases already have a ping on record. What matters is
    // that it stops growing.
    const auto pings = sent("p").size();
    harness_->advance(GameScene::kPingInterval + timeline::kSlack);
    EXPECT_EQ(sent("p").size(), pings) << "no pings once the screen has gone";
}

// The map is taken by value, so a freshly built one can be passed in and a caller's own map stays
// unchanged.
ValueMap withOpponent(ValueMap map, const char* id) {
    map[matchkeys::GAME_OPPONENT_ID] = id;
    return map;
}

// Only the exact id "bot" makes the opponent a bot. "Bot" with a capital is a real peer, so the
// flag is set and an old client is pinged.
INSTANTIATE_TEST_SUITE_P(
    Matches, OnScreen,
    ::testing::Values(OnScreenCase{"OldClient", onlineMap(true, 1), true, true},
                      OnScreenCase{"NewClient", onlineMap(true, 2), true, false},
                      OnScreenCase{"DisguisedBot", withOpponent(onlineMap(true, 1), "bot"), false,
                                   false},
                      OnScreenCase{"IdThatOnlyLooksLikeTheBot",
                                   withOpponent(onlineMap(true, 1), "Bot"), true, true},
                      OnScreenCase{"SinglePlayer", singlePlayerMap(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With false as the first argument the peer moves first, so its word is accepted without the
// player having played. That word also takes the typing bubble away.
TEST_F(GameSceneOnline, PeerTypingAndEmojisShowOnTheKeyboardAndTheAvatar) {
    start(onlineMap(false, 2, 50));
    relay("{\"an\":\"tg\"}");
    EXPECT_TRUE(keyboard()->getTypingBubble()->isVisible());
    relay("{\"an\":\"emoji_used\",\"emoji\":\"3\"}");
    EXPECT_FALSE(scene_->getOpponentAvatar()->getAnimationLayer()->getChildren().empty());
    relay("{\"an\":\"fw\",\"w\":\"toad\", \"pt\" : 4}");
    EXPECT_FALSE(keyboard()->getTypingBubble()->isVisible());
}

struct QuitCase {
    const char* name;
    const char* id;
    int gameType;
    // The name of the opponent's kind as it is tracked, which follows from the id alone.
    const char* kind;
};

class Quitting : public GameSceneFixture, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quitting, ReportsTheKindOfOpponentAndCountsTwoLosses) {
    const QuitCase& c = GetParam();
    setGameType(c.gameType);
    ValueMap map = withOpponent(onlineMap(true, 2, 40), c.id);
    // The type goes into the map as well as through setGameType, so both sources agree.
    map[matchkeys::GAME_TYPE] = c.gameType;
    start(map);
    post(events::EVENT_MP_QUIT);
    std::vector<std::string> expected;
    // A quick match tracks an event of its own before the general one, and the order is part of
    // the check.
    if (c.gameType == kQuickMatch) expected.push_back("Quit Quick Match");
    expected.push_back("Multiplayer Quit");
    EXPECT_EQ(hostCalls("trackEvent"), expected);
    EXPECT_EQ(hostCalls("trackEvent", 1).back(), std::string("{\"opponent\":\"") + c.kind + "\"}");
    ASSERT_TRUE(waitForResult());
    // A score of -2 marks the player's quitting, and the opponent is given the 40 points the match
    // was set up for.
    EXPECT_EQ(results()[0].playerScore, -2);
    EXPECT_EQ(results()[0].opponentScore, 40);
}

INSTANTIATE_TEST_SUITE_P(Opponents, Quitting,
                         ::testing::Values(QuitCase{"Bot", "bot", 2, "Bot"},
                                           QuitCase{"FacebookUserInAChallenge", "fb1001", 3,
                                                    "FB User"},
                                           QuitCase{"GuestInAQuickMatch", "g77", 2, "Guest User"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AbsenceCase {
    const char* name;
    bool online;
    std::int64_t awayMs;
    // Seconds the word timer gains from the absence. Only whole seconds count, so 3900 ms gives 3.
    float timerGain;
    bool quits;
};

class Absence : public GameSceneFixture, public ::testing::WithParamInterface<AbsenceCase> {};

TEST_P(Absence, UnderFourSecondsRunsOnTheTimerLongerQuitsOnlineOnly) {
    const AbsenceCase& c = GetParam();
    start(c.online ? onlineMap(true, 2, 50) : singlePlayerMap(50, 50));
    ASSERT_TRUE(waitForPlayersTurn());
    harness_->advance(1);
    const float before = keyboard()->getElapsed();
    post(events::EVENT_APP_PAUSE);
    // Only the clock moves between the two events. No frame runs, so the whole change in the timer
    // comes from the resume.
    engine::Clock::advanceFake(c.awayMs);
    post(events::EVENT_APP_RESUME);
    // The time away is added to the word timer, which then ticks once at once.
    const float tick = c.timerGain > 0 ? timeline::kTimerTick : 0;
    EXPECT_NEAR(keyboard()->getElapsed() - before, c.timerGain + tick, 0.01f);
    harness_->advance(timeline::kTimerTick);
    EXPECT_EQ(scene_->isResultScheduled(), c.quits);
    if (c.quits) {
        EXPECT_EQ(client_.closings(), std::vector<bool>{false});
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(results()[0].playerScore, -2);
    }
}

// The cases sit on both sides of the limit: 3900 ms still runs on the timer, while exactly 4000 ms
// is already a long absence. Then the timer gains nothing, and only the online match is quit.
INSTANTIATE_TEST_SUITE_P(Matches, Absence,
                         ::testing::Values(AbsenceCase{"SinglePlayer3_9s", false, 3900, 3, false},
                                           AbsenceCase{"Online3_9s", true, 3900, 3, false},
                                           AbsenceCase{"SinglePlayer4s", false, 4000, 0, false},
                                           AbsenceCase{"Online4s", true, 4000, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no pause there is no start time to measure from, so a lone resume must not be taken for a
// long absence that quits the match.
TEST_F(GameSceneOnline, ResumeWithoutAPauseIsNoAbsence) {
    start(onlineMap(true, 2, 50));
    ASSERT_TRUE(waitForPlayersTurn());
    post(events::EVENT_APP_RESUME);
    harness_->advance(timeline::kSlackTurn);
    EXPECT_FALSE(scene_->isResultScheduled());
}

}  // namespace
}  // namespace scenetest
