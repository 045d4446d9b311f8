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

TEST_F(GameSceneOnline, PlayersEntriesAreRelayedWithTheirPointsAndTracked) {
    start(onlineMap(true, 2, 50));
    const std::string word = playWord(4);
    ASSERT_FALSE(word.empty());
    ASSERT_EQ(sent("fw").size(), 1u);
    EXPECT_EQ(sent("fw")[0], "{\"an\":\"fw\",\"w\":\"" + word +
                                 "\", \"pt\" : " + std::to_string(word.size() + 2) + "}");
    EXPECT_EQ(hostCalls("trackEventDDNA"), std::vector<std::string>{"multiplayerWordPlayed"});
    EXPECT_EQ(hostCalls("trackEventDDNA", 1)[0],
              "{\"wordPlayed\":\"" + word + "\",\"wordLength\":" + std::to_string(word.size()) +
                  ",\"wordPlayedLastLetter\":\"" + word.substr(word.size() - 1) + "\"}");
    // Typing sends the typing notice.
    EXPECT_EQ(sent("tg").size(), 1u);
}

TEST_F(GameSceneOnline, PeerEntriesCountOnlyAsAKeyboardCouldHaveMadeThem) {
    struct Case {
        const char* name;
        std::string message;
        bool counted;
        std::int64_t points;
    };
    // The player moves first with a word whose last letter is known; the peer answers.
    const std::vector<Case> cases = {
        {"plain", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 4}", true, 4},
        {"new word bonus", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 6}", true, 6},
        {"no points given", "{\"an\":\"fw\",\"w\":\"%oad\"}", true, 0},
        {"inflated points", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : 900}", true, 4},
        {"negative points", "{\"an\":\"fw\",\"w\":\"%oad\", \"pt\" : -50}", true, 4},
        {"empty turn", "{\"an\":\"fw\",\"w\":\"%\", \"pt\" : 7}", true, 0},
        {"wrong start letter", "{\"an\":\"fw\",\"w\":\"#oad\", \"pt\" : 4}", false, 0},
        {"not letters", "{\"an\":\"fw\",\"w\":\"%o ad\\\"\", \"pt\" : 4}", false, 0},
        {"capitals", "{\"an\":\"fw\",\"w\":\"%OAD\", \"pt\" : 4}", false, 0},
        {"word missing", "{\"an\":\"fw\", \"pt\" : 4}", false, 0},
        {"word not text", "{\"an\":\"fw\",\"w\":12, \"pt\" : 4}", false, 0},
        {"not an object", "[\"fw\"]", false, 0},
        {"no kind", "{\"w\":\"%oad\"}", false, 0},
        {"not json", "{\"an\":\"fw\",", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(onlineMap(true, 2, 50));
        const std::string word = playWord(3);
        const std::string start = word.substr(word.size() - 1);
        const std::string other = start == "z" ? "y" : "z";
        harness_->advance(1.2f);
        std::string message = c.message;
        if (const auto at = message.find('%'); at != std::string::npos)
            message.replace(at, 1, start);
        if (const auto at = message.find('#'); at != std::string::npos)
            message.replace(at, 1, other);
        relay(message);
        EXPECT_EQ(scene_->getOpponentTurns(), c.counted ? 1 : 0);
        EXPECT_EQ(scene_->getOpponentScore(), c.points);
        if (c.counted) {
            // One entry per turn: a second one before the player has moved is ignored.
            relay(message);
            EXPECT_EQ(scene_->getOpponentTurns(), 1);
            EXPECT_TRUE(waitForPlayersTurn());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneOnline, OldClientsArePingedAndSilenceCountsAsLeaving) {
    start(onlineMap(true, 1, 50));
    harness_->advance(2.55f);
    EXPECT_EQ(sent("p").size(), 1u);
    // No ping received yet: the pings go on whatever the count.
    harness_->advance(2.5f * 6);
    EXPECT_EQ(sent("p").size(), 7u);
    EXPECT_TRUE(results_.empty());

    relay("{\"an\":\"p\"}");
    EXPECT_EQ(scene_->getPingsSent(), 1);
    EXPECT_EQ(scene_->getPingsReceived(), 1);
    // Sent minus received reaches 3 after two more pings; the step after gives up.
    harness_->advance(2.5f * 3);
    EXPECT_TRUE(sent("ping_mismatch").empty());
    harness_->advance(2.5f);
    EXPECT_EQ(sent("ping_mismatch").size(), 1u);
    EXPECT_EQ(closes_, std::vector<bool>{false});
    EXPECT_EQ(hostCalls("trackEvent", 1), std::vector<std::string>{"{\"event\":\"ping_flag1\"}"});
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results_[0].playerScore, 50);
    EXPECT_EQ(results_[0].opponentScore, 0);
    EXPECT_TRUE(results_[0].won);
}

TEST_F(GameSceneOnline, PeerReportingAMismatchHasLeft) {
    start(onlineMap(true, 1, 50));
    relay("{\"an\":\"ping_mismatch\"}");
    EXPECT_EQ(closes_, std::vector<bool>{false});
    EXPECT_EQ(hostCalls("trackEvent", 1), std::vector<std::string>{"{\"event\":\"ping_flag2\"}"});
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results_[0].playerScore, 50);
}

TEST_F(GameSceneOnline, OnlyARealOpponentOnScreenKeepsAdsAwayAndIsPinged) {
    struct Case {
        const char* name;
        ValueMap map;
        bool multiplayerOn;
        bool pinged;
    };
    ValueMap bot = onlineMap(true, 1);
    bot[matchkeys::GAME_OPPONENT_ID] = "bot";
    ValueMap notQuiteBot = onlineMap(true, 1);
    notQuiteBot[matchkeys::GAME_OPPONENT_ID] = "Bot";
    for (const Case& c : {Case{"old client", onlineMap(true, 1), true, true},
                          Case{"new client", onlineMap(true, 2), true, false},
                          Case{"disguised bot", bot, false, false},
                          Case{"id that only looks like the bot", notQuiteBot, true, true},
                          Case{"single player", singlePlayerMap(), false, false}}) {
        SCOPED_TRACE(c.name);
        start(c.map);
        EXPECT_EQ(VGame::MULTIPLAYER_ON, c.multiplayerOn);
        harness_->advance(2.6f);
        EXPECT_EQ(!sent("p").empty(), c.pinged);
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        harness_->frame();
        EXPECT_FALSE(VGame::MULTIPLAYER_ON);
        const auto pings = sent("p").size();
        harness_->advance(3);
        EXPECT_EQ(sent("p").size(), pings) << "no pings once the screen has gone";
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneOnline, PeerTypingAndEmojisShowOnTheKeyboardAndTheAvatar) {
    start(onlineMap(false, 2, 50));
    relay("{\"an\":\"tg\"}");
    EXPECT_TRUE(keyboard()->getTypingBubble()->isVisible());
    relay("{\"an\":\"emoji_used\",\"emoji\":\"3\"}");
    EXPECT_FALSE(scene_->getOpponentAvatar()->getAnimationLayer()->getChildren().empty());
    relay("{\"an\":\"fw\",\"w\":\"toad\", \"pt\" : 4}");
    EXPECT_FALSE(keyboard()->getTypingBubble()->isVisible());
}

TEST_F(GameSceneOnline, QuittingReportsTheKindOfOpponent) {
    struct Case {
        const char* id;
        int gameType;
        const char* kind;
    };
    for (const Case c :
         {Case{"bot", 2, "Bot"}, Case{"fb1001", 3, "FB User"}, Case{"g77", 2, "Guest User"}}) {
        SCOPED_TRACE(c.id);
        gameType_ = c.gameType;
        ValueMap map = onlineMap(true, 2, 40);
        map[matchkeys::GAME_OPPONENT_ID] = c.id;
        start(map);
        post(events::EVENT_MP_QUIT);
        std::vector<std::string> expected;
        if (c.gameType == 2) expected.push_back("Quit Quick Match");
        expected.push_back("Multiplayer Quit");
        EXPECT_EQ(hostCalls("trackEvent"), expected);
        EXPECT_EQ(hostCalls("trackEvent", 1).back(),
                  std::string("{\"opponent\":\"") + c.kind + "\"}");
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(results_[0].playerScore, -2);
        EXPECT_EQ(results_[0].opponentScore, 40);
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneOnline, AbsenceUnderFourSecondsRunsOnTheTimerLongerQuitsOnlineOnly) {
    struct Case {
        const char* name;
        bool online;
        std::int64_t awayMs;
        float timerGain;
        bool quits;
    };
    for (const Case c : {Case{"single player 3.9 s", false, 3900, 3, false},
                         Case{"online 3.9 s", true, 3900, 3, false},
                         Case{"single player 4 s", false, 4000, 0, false},
                         Case{"online 4 s", true, 4000, 0, true}}) {
        SCOPED_TRACE(c.name);
        start(c.online ? onlineMap(true, 2, 50) : singlePlayerMap(50, 50));
        ASSERT_TRUE(waitForPlayersTurn());
        harness_->advance(1);
        const float before = keyboard()->getElapsed();
        post(events::EVENT_APP_PAUSE);
        engine::Clock::advanceFake(c.awayMs);
        post(events::EVENT_APP_RESUME);
        EXPECT_NEAR(keyboard()->getElapsed() - before, c.timerGain + (c.timerGain > 0 ? 0.2f : 0),
                    0.01f);
        harness_->advance(0.2f);
        EXPECT_EQ(scene_->isResultScheduled(), c.quits);
        if (c.quits) {
            EXPECT_EQ(closes_, std::vector<bool>{false});
            ASSERT_TRUE(waitForResult());
            EXPECT_EQ(results_[0].playerScore, -2);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneOnline, ResumeWithoutAPauseIsNoAbsence) {
    start(onlineMap(true, 2, 50));
    ASSERT_TRUE(waitForPlayersTurn());
    post(events::EVENT_APP_RESUME);
    harness_->advance(0.2f);
    EXPECT_FALSE(scene_->isResultScheduled());
}

}  // namespace
}  // namespace scenetest
