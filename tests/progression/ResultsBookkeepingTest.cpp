/*
 * Checks what the results screen leaves behind when it opens after a match: win and loss counters,
 * lives, story progress, analytics reports, the ad request and daily challenges. Further tests let
 * time run to see which dialog or tutorial appears, and tap through to the screen behind. A test
 * first writes its starting state into the game, the user defaults and the challenges, then builds
 * a match map and opens the screen through the fixture, which runs one frame. The booking is done
 * by then, so state set afterwards comes too late for it. Results are read back from the same
 * stores and from the recording host, whose calls are cleared wherever earlier ones would mix in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ProgressBar.h"
#include "frontend/HomeScene.h"
#include "match/WordHelper.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/DailyChallenge.h"
#include "progression/GameCompletedScene.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using engine::Value;
using engine::ValueMap;
using progressiontest::Definition;
using progressiontest::ProgressionFixture;

// Values of the match map's game type. The case table also uses 0, which is none of these, for an
// unknown type: its loss is counted but costs no life.
constexpr int kSinglePlayer = 1;
constexpr int kQuickMatch = 2;
constexpr int kChallenge = 3;
// User defaults key read for a lost challenge. The cases expect a life to be taken when it holds
// false, and no life when it holds true or was not written at all.
constexpr const char* kChallengingFriend = "challenging_friend";
// Default player score for tests that don't care about it. The outcome is passed on its own, so
// the score does not have to agree with it.
constexpr std::int64_t kWinningScore = 20;

// The story names the match screen carries, by story number.
const std::map<int, std::string> kOpponents = {{1, "Duzo"}, {2, "Rozizedoru"}, {9, "Queen"}};

// The match, the state before it, and what the results screen must leave behind. Reports are
// "channel:name" in the order sent: general, ddna, firebase and decision.
struct ResultCase {
    const char* name;
    int gameType;
    bool won;
    // Negative scores mark matches that ended early: -1 still books one loss, while -2, a quit,
    // books two losses but takes one life.
    std::int64_t playerScore;
    // Empty leaves the key unwritten, which is a case of its own and not the same as false.
    std::optional<bool> challengingFriend;
    // 0 means the match belongs to no story; the test then neither sets nor checks a hard mode
    // stage.
    int story;
    int stage;
    bool hard;
    // Index of the challenge definition behind a special match; empty for other matches.
    std::optional<int> special;
    // Story progress before the match, counted through all stories with eight stages each: story 2
    // stage 8 is (2 - 1) x 8 + 8 = 16. A normal win moves it by one when the stage played is
    // exactly this one; a replay leaves it alone.
    int level;
    // Hard mode progress of this one story, apart from the level. Winning hard stage 3 with 3 here
    // gives 4; with 5 here it stays 5.
    int hardStage;
    int livesBefore;
    // From here on come the expected values. The counters are totals after the match, not
    // differences, as the test gives them no starting value. Story matches leave both at 0, since
    // they count online matches.
    int wins;
    int losses;
    int lives;
    int levelAfter;
    int hardStageAfter;
    std::vector<std::string> reports;
    // In the cases it is true for single player matches that end with the level at 4 or more, won
    // or lost; online matches expect no ad.
    bool ad;
    // The story number when a normal win finishes that story for the first time, otherwise -1. A
    // replayed last stage and a finished hard mode story both expect -1.
    int completedStory;
    // A results tutorial pending before the match (0: none), and whether this screen shows it.
    int tutorialBefore = 0;
    // A pending tutorial shows after its own kind of match: the single player one stays hidden
    // after an online match, and the online one after a story match.
    bool tutorialShown = false;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct. A
// failure then prints the case's name and not the raw bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds one of three shapes of map. An online match carries just an opponent, and the story
// arguments are ignored; a special match carries its challenge index but no story or stage; a
// story match carries both, with the opponent's name.
ValueMap matchMap(int gameType, int story, int stage, bool hard, std::optional<int> special) {
    ValueMap map{{matchkeys::GAME_TYPE, Value(gameType)}};
    if (gameType != kSinglePlayer) {
        map[matchkeys::GAME_OPPONENT_ID] = Value("g123");
        map[matchkeys::GAME_OPPONENT_NAME] = Value("Sam");
        return map;
    }
    // Tests whether an index is present, not its value, so index 0 would also make a special
    // match.
    if (special) {
        map[matchkeys::GAME_SPECIAL_JSON_IDX] = Value(*special);
        map[matchkeys::GAME_OPPONENT_NAME] = Value("Duzo");
        return map;
    }
    map[matchkeys::GAME_CHARACTER] = Value(story);
    map[matchkeys::GAME_STAGE] = Value(stage);
    // Throws for a story that kOpponents doesn't list. The name is also not the one in the funnel
    // reports: story 2 carries "Rozizedoru" here, while its expected funnel line says "Zozore-8".
    map[matchkeys::GAME_OPPONENT_NAME] = Value(kOpponents.at(story));
    // Normal mode is expressed by leaving the key out, not by writing false.
    if (hard) map[matchkeys::GAME_HARD_MODE] = Value(true);
    return map;
}

// Opens results screens over a prepared game and reads back what they did, from the user record,
// the host's recorded calls and the running scene.
class ResultsFixture : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Both results tutorials start as done, so none gets in the way of the dialogs or buttons.
        // A test that wants one writes its key, "sp_tut4" or "mp_tut2", as true afterwards, which
        // makes it pending again. The base SetUp must come first because it sets game_.
        game_->setTutorialComplete(TUTORIAL_SP_4);
        game_->setTutorialComplete(TUTORIAL_MP_2);
    }

    // Opens the screen and runs one frame, far less than the delay before a dialog or tutorial
    // appears. The returned pointer belongs to the running scene, so don't use it once the test
    // has left that screen.
    GameCompletedScene* showResults(const ValueMap& map, bool won,
                                    std::int64_t playerScore = kWinningScore) {
        engine::Scene* scene = GameCompletedScene::createScene(map, playerScore, 10, won, true);
        EXPECT_NE(scene, nullptr);
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded above and null is handed to the caller.
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        harness_.frame();
        // The results layer is taken to be the scene's first child; a child of another type gives
        // null.
        return dynamic_cast<GameCompletedScene*>(scene->getChildren().front());
    }

    // Lives taken earlier, due back long after the test.
    void spendLives(int count) {
        // Slots are numbered from 1 and emptied from the last one down: with five slots, a count
        // of 4 takes 5, 4, 3 and 2 and leaves slot 1 free. A count of 0 changes nothing.
        for (int slot = VGame::kLifeSlots; slot > VGame::kLifeSlots - count; --slot) {
            // A taken slot holds the time its life is due, in seconds of the lives clock. 100000
            // seconds is more than 27 hours ahead, so none comes back while a test runs.
            game_->setLiveStatus(slot, VGame::getTimeInSecForLives() + 100000);
        }
    }

    int counter(const char* key) const {
        return engine::valueForKey(game_->getUserData(), key).asInt();
    }

    // The analytics reports sent, by channel, in order.
    std::vector<std::string> reports() const {
        // Host methods that count as analytics. Calls to other methods, such as the ad request,
        // are left out of the list, so they can't disturb the expected order.
        static const std::map<std::string, std::string> kChannels = {
            {"trackEvent", "general"},
            {"trackEventDDNA", "ddna"},
            {"trackFirebaseEvent", "firebase"},
            {"engagementWithDecisionPoint", "decision"}};
        std::vector<std::string> out;
        // Walks all calls in one pass instead of asking per method, because the order between the
        // channels is part of what the cases check. A trackEvent call whose first argument is
        // "Stage Complete" becomes "general:Stage Complete".
        for (const auto& call : host_.calls()) {
            const auto channel = kChannels.find(call.method);
            if (channel != kChannels.end()) out.push_back(channel->second + ":" + call.args.at(0));
        }
        return out;
    }

    // The body of the one report of that name.
    std::string body(const std::string& method, const std::string& name) const {
        std::vector<std::string> bodies;
        for (const auto& call : host_.callsTo(method)) {
            if (call.args.at(0) == name) bodies.push_back(call.args.at(1));
        }
        // The count is what proves the report was sent: a report with an empty body and one that
        // wasn't sent both return "". Two reports of one name fail here as well, and the first
        // body is returned.
        EXPECT_EQ(bodies.size(), 1u) << name;
        return bodies.empty() ? "" : bodies.front();
    }

    // Returns the running scene's first child if it is a Screen, else null, so a null also tells a
    // test that another screen is up.
    template <class Screen>
    Screen* runningScreen() const {
        engine::Scene* scene = harness_.runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }
};

class ResultsBookkeeping : public ResultsFixture, public testing::WithParamInterface<ResultCase> {};

// Puts the game into the state before the match, opens the screen once and compares everything it
// booked. All the setup stands above showResults because the booking happens inside it.
TEST_P(ResultsBookkeeping, Books) {
    const ResultCase& c = GetParam();
    game_->setCurrentLevelIndex(c.level);
    // Hard mode progress is kept per story, so there is nothing to set for a match without one.
    if (c.story > 0) game_->setHardModeStage(c.story, c.hardStage);
    if (c.challengingFriend) store()->setBoolForKey(kChallengingFriend, *c.challengingFriend);
    if (c.tutorialBefore != 0) {
        // Overrides the fixture's completed state, so this tutorial is pending when the screen
        // opens.
        store()->setBoolForKey(c.tutorialBefore == TUTORIAL_SP_4 ? "sp_tut4" : "mp_tut2", true);
    }
    // The case gives lives left, the helper takes lives spent: 1 life before the match means 5 - 1
    // = 4 slots taken.
    spendLives(VGame::kLifeSlots - c.livesBefore);
    // Drops what the setup may have sent to the host, so that the reports and the ad request below
    // come from the results screen alone.
    host_.clear();

    GameCompletedScene* screen = showResults(
        matchMap(c.gameType, c.story, c.stage, c.hard, c.special), c.won, c.playerScore);
    // Stops the test here, as the checks at the end read from the screen.
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(counter(keys::USER_WINS), c.wins);
    EXPECT_EQ(counter(keys::USER_LOSSES), c.losses);
    EXPECT_EQ(game_->getNoOfLivesAvailable(), c.lives);
    EXPECT_EQ(game_->getCurrentLevelIndex(), c.levelAfter);
    if (c.story > 0) {
        EXPECT_EQ(game_->getHardModeStage(c.story), c.hardStageAfter);
    }
    EXPECT_EQ(reports(), c.reports);
    // Compares the whole list of calls, so a second ad request fails just as a wrong placement
    // does.
    EXPECT_EQ(hostCalls("showFullscreenAd"),
              c.ad ? std::vector<std::string>{"PUZZLE_COMPLETE"} : std::vector<std::string>{});
    EXPECT_EQ(screen->getCompletedStory(), c.completedStory);
    EXPECT_EQ(screen->isTutorialPending(), c.tutorialShown);
    // The default is true, so a key that was not written fails too: the screen has to store false
    // for the kind of match just finished.
    EXPECT_FALSE(store()->getBoolForKey(
        c.gameType == kSinglePlayer ? keys::SP_STARTED : keys::MP_STARTED, true));
}

// The reports that end the list for every won story stage, in the order sent. What comes before
// them depends on the stage, so the cases join the two parts with then().
const std::vector<std::string> kWonStage = {"ddna:stageCompleted", "firebase:stage_completed",
                                            "decision:stageCompleted"};
const std::vector<std::string> kLostStage = {"ddna:stageFailed", "firebase:stage_failed"};
// The same for a win and a loss online; the result shows in the counters, not in the report names.
const std::vector<std::string> kOnline = {"ddna:quickMatchCompleted",
                                          "firebase:quickmatch_completed"};

// Takes the first list by value and extends the copy, so the shared lists above stay as they are.
std::vector<std::string> then(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsBookkeeping,
    testing::Values(
        // name, type, won, score, challenging_friend, story, stage, hard, special,
        // level, hard stage, lives -> wins, losses, lives, level, hard stage, reports, ad, story
        // [, results tutorial pending before -> shown]
        ResultCase{"FrontierStageWon", kSinglePlayer, true, 20, {}, 1, 2, false, {},
                   2, 1, 5, 0, 0, 5, 3, 1,
                   then({"general:funnel:Duzo-2", "general:Stage Complete"}, kWonStage), false, -1},
        ResultCase{"ReplayedStageWon", kSinglePlayer, true, 20, {}, 1, 1, false, {},
                   5, 1, 5, 0, 0, 5, 5, 1,
                   then({"general:funnel:Duzo-1", "general:Stage Complete"}, kWonStage), true, -1,
                   TUTORIAL_SP_4, true},
        // The level is read after it moved: winning stage 3 the first time asks for the ad.
        ResultCase{"ThirdStageWonAsksForTheAd", kSinglePlayer, true, 20, {}, 1, 3, false, {},
                   3, 1, 5, 0, 0, 5, 4, 1,
                   then({"general:funnel:Duzo-3", "general:Stage Complete"}, kWonStage), true, -1},
        ResultCase{"StageLost", kSinglePlayer, false, 12, {}, 1, 2, false, {},
                   2, 1, 5, 0, 0, 4, 2, 1, kLostStage, false, -1, TUTORIAL_MP_2, false},
        ResultCase{"StageLostPastLevelThree", kSinglePlayer, false, -1, {}, 2, 2, false, {},
                   10, 1, 5, 0, 0, 4, 10, 1, kLostStage, true, -1},
        ResultCase{"LastLifeLost", kSinglePlayer, false, 12, {}, 1, 2, false, {},
                   2, 1, 1, 0, 0, 0, 2, 1, then({"ddna:outOfLives"}, kLostStage), false, -1},
        ResultCase{"LastStageCompletesTheStory", kSinglePlayer, true, 20, {}, 2, 8, false, {},
                   16, 1, 5, 0, 0, 5, 17, 1,
                   then({"general:Characters Completed", "ddna:characterCompleted",
                         "firebase:character_completed", "general:funnel:Zozore-8",
                         "general:Stage Complete"}, kWonStage), true, 2},
        ResultCase{"LastStoryCompletesTheGame", kSinglePlayer, true, 20, {}, 9, 8, false, {},
                   72, 1, 5, 0, 0, 5, 73, 1,
                   then({"general:Characters Completed", "ddna:characterCompleted",
                         "firebase:character_completed", "ddna:gameCompleted",
                         "firebase:game_completed", "general:funnel:Queen-8",
                         "general:Stage Complete"}, kWonStage), true, 9},
        ResultCase{"LastStageReplayed", kSinglePlayer, true, 20, {}, 2, 8, false, {},
                   30, 1, 5, 0, 0, 5, 30, 1,
                   then({"general:funnel:Zozore-8", "general:Stage Complete"}, kWonStage), true,
                   -1},
        ResultCase{"HardFrontierWon", kSinglePlayer, true, 20, {}, 1, 3, true, {},
                   9, 3, 5, 0, 0, 5, 9, 4,
                   then({"general:Hard Mode Stage Complete", "general:Stage Complete"}, kWonStage),
                   true, -1},
        ResultCase{"HardStageReplayed", kSinglePlayer, true, 20, {}, 1, 3, true, {},
                   9, 5, 5, 0, 0, 5, 9, 5,
                   then({"general:Hard Mode Stage Complete", "general:Stage Complete"}, kWonStage),
                   true, -1},
        ResultCase{"HardStoryCompleted", kSinglePlayer, true, 20, {}, 1, 8, true, {},
                   9, 8, 5, 0, 0, 5, 9, 9,
                   then({"general:Hard Characters Completed", "ddna:characterCompleted",
                         "general:Hard Mode Stage Complete", "general:Stage Complete"}, kWonStage),
                   true, -1},
        ResultCase{"HardStageLost", kSinglePlayer, false, 10, {}, 1, 3, true, {},
                   9, 3, 5, 0, 0, 4, 9, 3, kLostStage, true, -1},
        // A special match reports to the challenges alone.
        ResultCase{"SpecialMatchWon", kSinglePlayer, true, 20, {}, 0, 0, false, 18,
                   5, 1, 5, 0, 0, 5, 5, 1, {}, true, -1},
        ResultCase{"SpecialMatchLost", kSinglePlayer, false, 10, {}, 0, 0, false, 18,
                   2, 1, 5, 0, 0, 4, 2, 1, {}, false, -1},
        ResultCase{"QuickMatchWon", kQuickMatch, true, 20, {}, 0, 0, false, {},
                   5, 1, 5, 1, 0, 5, 5, 1, kOnline, false, -1, TUTORIAL_SP_4, false},
        ResultCase{"QuickMatchLost", kQuickMatch, false, 10, {}, 0, 0, false, {},
                   5, 1, 5, 0, 1, 4, 5, 1, kOnline, false, -1, TUTORIAL_MP_2, true},
        ResultCase{"QuickMatchDisconnected", kQuickMatch, false, -1, {}, 0, 0, false, {},
                   5, 1, 5, 0, 1, 4, 5, 1, kOnline, false, -1},
        // Quitting counts as two losses and still takes one life.
        ResultCase{"QuickMatchQuit", kQuickMatch, false, -2, {}, 0, 0, false, {},
                   5, 1, 5, 0, 2, 4, 5, 1, kOnline, false, -1},
        ResultCase{"QuickMatchLastLifeLost", kQuickMatch, false, 10, {}, 0, 0, false, {},
                   5, 1, 1, 0, 1, 0, 5, 1, then({"ddna:outOfLives"}, kOnline), false, -1},
        ResultCase{"ChallengeWon", kChallenge, true, 20, false, 0, 0, false, {},
                   5, 1, 5, 1, 0, 5, 5, 1, kOnline, false, -1},
        ResultCase{"ChallengeFromTheFriendsListLost", kChallenge, false, 10, true, 0, 0, false, {},
                   5, 1, 5, 0, 1, 5, 5, 1, kOnline, false, -1},
        ResultCase{"ChallengeLostWithoutTheFlag", kChallenge, false, 10, {}, 0, 0, false, {},
                   5, 1, 5, 0, 1, 5, 5, 1, kOnline, false, -1},
        ResultCase{"OtherChallengeLost", kChallenge, false, 10, false, 0, 0, false, {},
                   5, 1, 5, 0, 1, 4, 5, 1, kOnline, false, -1},
        ResultCase{"UnknownGameTypeLost", 0, false, 10, false, 0, 0, false, {},
                   5, 1, 5, 0, 1, 5, 5, 1, kOnline, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ResultsFixture, BrainPowerCountsTheSavedWordsButNotTheStageJustWon) {
    // A reference to the game's own record, so the lines below change what the screen will read.
    engine::ValueMap& record = game_->getUserData();
    record[keys::USER_WINS] = 10;
    record[keys::USER_LOSSES] = 4;
    game_->setUsedWordsCount(120, false);
    // Level 9 is story 2 stage 1, the very stage won below, so this win moves the level to 10.
    game_->setCurrentLevelIndex(9);
    // A word the player plays for the first time, saved only by the results screen.
    WordHelper::getInstance()->calculatePoints("cat", true);

    showResults(matchMap(kSinglePlayer, 2, 1, false, {}), true);

    // (3 x 10 + 3 x 9 + 4 x 121 - 1.5 x 4) x 0.4 = 214; the level of 10 would give 215.
    EXPECT_EQ(counter(keys::USER_XP), 214);
    // The level did move, and calculating afresh gives (30 + 30 + 484 - 6) x 0.4 = 215.2, so 215.
    // The 214 stored above shows that the screen calculates brain power after saving the new word,
    // which makes 121, but before moving the level.
    EXPECT_EQ(game_->getCurrentLevelIndex(), 10);
    EXPECT_EQ(game_->calculateBrainPower(), 215);
}

TEST_F(ResultsFixture, BrainPowerCountsTheOnlineResult) {
    engine::ValueMap& record = game_->getUserData();
    record[keys::USER_WINS] = 10;
    game_->setCurrentLevelIndex(9);
    // The online win is counted before brain power is calculated: with the old 10 wins it would be
    // (30 + 27) x 0.4 = 22.8. Keep that order when changing the booking.
    showResults(matchMap(kQuickMatch, 0, 0, false, {}), true);
    // (3 x 11 + 3 x 9) x 0.4 = 24.
    EXPECT_EQ(counter(keys::USER_XP), 24);
}

TEST_F(ResultsFixture, ReportBodiesCarryTheMatch) {
    store()->setIntegerForKey(keys::COHORT_NUMBER, 4);
    // Leaves one life, which the loss below takes. That brings out the outOfLives report and makes
    // the life balance in stageFailed 0, the balance after the match.
    spendLives(4);
    showResults(matchMap(kSinglePlayer, 2, 8, true, {}), false);
    // Bodies are compared as text, so the order of the members counts as well as their values.
    EXPECT_EQ(body("trackEventDDNA", "outOfLives"),
              "{\"cohortNumber\":4,\"characterName\":\"Rozizedoru\",\"location\":\"STORY_MODE\","
              "\"stageNumber\":8,\"stageDifficulty\":\"HARD\"}");
    EXPECT_EQ(body("trackEventDDNA", "stageFailed"),
              "{\"characterName\":\"Rozizedoru\",\"stageDifficulty\":\"HARD\",\"stageNumber\":8,"
              "\"lifeBalance\":0}");
    EXPECT_EQ(body("trackFirebaseEvent", "stage_failed"),
              "{\"character_name\":\"Rozizedoru\",\"stage_difficulty\":\"HARD\","
              "\"stage_number\":8}");
}

TEST_F(ResultsFixture, ACompletedStoryIsReportedByItsCharacter) {
    // Story 2 stage 8 is level 16. With any higher level the win would be a replay, and no
    // character report would be sent.
    game_->setCurrentLevelIndex(16);
    showResults(matchMap(kSinglePlayer, 2, 8, false, {}), true);
    // The general channel gets the name in lower case, while the other two keep it as the match
    // map has it.
    EXPECT_EQ(body("trackEvent", "Characters Completed"), "{\"name\":\"rozizedoru\"}");
    EXPECT_EQ(body("trackEventDDNA", "characterCompleted"),
              "{\"characterName\":\"Rozizedoru\",\"characterDificulty\":\"NORMAL\"}");
    EXPECT_EQ(body("trackFirebaseEvent", "character_completed"),
              "{\"character_name\":\"Rozizedoru\",\"character_difficulty\":\"NORMAL\"}");
    const std::string won =
        "{\"characterName\":\"Rozizedoru\",\"stageDifficulty\":\"NORMAL\","
        "\"stageNumber\":8,\"lifeBalance\":5}";
    // One body serves both the report and the decision point, and its life balance is the full 5
    // because a win costs no life.
    EXPECT_EQ(body("trackEventDDNA", "stageCompleted"), won);
    EXPECT_EQ(body("engagementWithDecisionPoint", "stageCompleted"), won);
}

TEST_F(ResultsFixture, AnOnlineReportNamesARematchAndAFriend) {
    ValueMap map = matchMap(kChallenge, 0, 0, false, {});
    // The rematch mark is read from the match map, while FRIEND goes with the challenge game type
    // chosen above.
    map[matchkeys::GAME_REMATCH] = Value(true);
    showResults(map, true);
    EXPECT_EQ(
        body("trackEventDDNA", "quickMatchCompleted"),
        "{\"quickmatchTriggeredBy\":\"REMATCH\",\"lifeBalance\":5,\"playerType\":\"FRIEND\"}");
    EXPECT_EQ(body("trackFirebaseEvent", "quickmatch_completed"),
              "{\"quickmatch_triggered_by\":\"REMATCH\"}");
}

// A name from outside cannot break a report: it is written as one JSON string.
TEST_F(ResultsFixture, AnOpponentNameIsEscapedInReports) {
    // The name holds a quote and a backslash. Each has to come out with a backslash before it, or
    // the quote would end the JSON string early.
    ValueMap map = matchMap(kSinglePlayer, 1, 2, false, {});
    map[matchkeys::GAME_OPPONENT_NAME] = Value("D\"uz\\o");
    showResults(map, false);
    EXPECT_EQ(body("trackFirebaseEvent", "stage_failed"),
              "{\"character_name\":\"D\\\"uz\\\\o\",\"stage_difficulty\":\"NORMAL\","
              "\"stage_number\":2}");
}

// A story stage whose numbers lie outside the character tables moves no frontier and reports
// with an empty character name.
TEST_F(ResultsFixture, AStoryOutsideTheTablesMovesNothing) {
    // Level 81 is what story 11 stage 1 would be by the usual count, (11 - 1) x 8 + 1. A screen
    // that just compared the two numbers would take this for the next stage to win and move on to
    // 82.
    game_->setCurrentLevelIndex(81);
    // Written out by hand because matchMap looks up the opponent's name and would throw for story
    // 11.
    ValueMap map{{matchkeys::GAME_TYPE, Value(kSinglePlayer)},
                 {matchkeys::GAME_CHARACTER, Value(11)},
                 {matchkeys::GAME_STAGE, Value(1)}};
    showResults(map, true);
    EXPECT_EQ(game_->getCurrentLevelIndex(), 81);
    // With an empty character name the funnel report keeps the stage number alone, without a dash.
    // The other reports of a won stage still go out.
    EXPECT_EQ(reports(), then({"general:funnel:1", "general:Stage Complete"}, kWonStage));
}

TEST_F(ResultsFixture, ASpecialMatchWonCompletesItsChallenge) {
    // The fillers take indices 0 to 17, so the definition added next gets index 18, the one the
    // match map names.
    std::vector<Definition> definitions = fillers(18);
    definitions.push_back(Definition("special_json", -1, "1", "rare", 3));
    define(definitions);
    activate({18});
    showResults(matchMap(kSinglePlayer, 0, 0, false, 18), true);
    EXPECT_TRUE(DailyChallenge::isChallengeCompleted(18));
    // The challenge waits in the queue because just one frame has run; its dialog would come after
    // the delay.
    EXPECT_EQ(queue(), "[18]");
}

struct OnlineChallengeCase {
    const char* name;
    bool won;
    // In the order in which the test defines the challenges, which are also their indices 0 to 2.
    std::vector<int> progressAfter;  // wins, wins in a row, matches finished
};

void PrintTo(const OnlineChallengeCase& c, std::ostream* os) {
    *os << c.name;
}

class OnlineChallenges : public ResultsFixture,
                         public testing::WithParamInterface<OnlineChallengeCase> {};

TEST_P(OnlineChallenges, Advance) {
    // A target of 5 lies above any progress reached here, so no challenge completes and the plain
    // numbers can be compared.
    define({{"win_multiplayer", 5}, {"win_multiplayer_row", 5}, {"complete_multiplayer", 5}});
    activate({0, 1, 2});
    // Starting from 2 and not 0 tells a reset from no change: after a loss the wins stay at 2, the
    // row falls to 0 and the finished matches rise to 3.
    for (const int index : {0, 1, 2}) DailyChallenge::updateProgress(index, 2);
    showResults(matchMap(kQuickMatch, 0, 0, false, {}), GetParam().won);
    EXPECT_EQ((std::vector<int>{DailyChallenge::getProgress(0), DailyChallenge::getProgress(1),
                                DailyChallenge::getProgress(2)}),
              GetParam().progressAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineChallenges,
                         testing::Values(OnlineChallengeCase{"Won", true, {3, 3, 3}},
                                         OnlineChallengeCase{"Lost", false, {2, 0, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the screen shows a second after it was built.
struct ShowDialogCase {
    const char* name;
    int gameType;
    bool tutorialPending;
    // The stored queue of completed challenges, as the text of a JSON array of indices.
    const char* queued;
    int dialogFor;         // the challenge whose dialog shows, or kNoChallenge
    const char* tutorial;  // the tutorial picture shown, or ""
    // The dialog takes the last entry: "[3,5]" shows 5 and leaves "[3]". A tutorial leaves the
    // queue untouched.
    const char* queueLeft;
};

void PrintTo(const ShowDialogCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowDialogStep : public ResultsFixture, public testing::WithParamInterface<ShowDialogCase> {};

// Checks that the delay is kept and that one thing at most appears: the tutorial if one is
// pending, else the last queued challenge, else nothing.
TEST_P(ShowDialogStep, ShowsOneThing) {
    const ShowDialogCase& c = GetParam();
    // The queued indices 3 and 5 need definitions behind them for the dialog to show.
    define(fillers(10));
    store()->setStringForKey(DailyChallenge::kPendingToShowKey, c.queued);
    if (c.tutorialPending) {
        store()->setBoolForKey(c.gameType == kSinglePlayer ? "sp_tut4" : "mp_tut2", true);
    }
    GameCompletedScene* screen = showResults(matchMap(c.gameType, 1, 2, false, {}), true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->isTutorialPending(), c.tutorialPending);

    // showResults has already run one frame, so this stops one frame short of the delay, with the
    // overlay still empty. The three frames after it go past the delay, with room for rounding in
    // the frame time.
    harness_.advance(GameCompletedScene::kShowDialogDelay - 2 * engine::testing::Harness::kFrame);
    EXPECT_TRUE(screen->getOverlay()->getChildren().empty());
    harness_.advance(3 * engine::testing::Harness::kFrame);

    auto* dialog = harness_.find([](const engine::Node* n) {
        return dynamic_cast<const ChallengeCompletedDialog*>(n) != nullptr;
    });
    if (c.dialogFor == DailyChallenge::kNoChallenge) {
        EXPECT_EQ(dialog, nullptr);
    } else {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(static_cast<ChallengeCompletedDialog*>(dialog)->getIndex(), c.dialogFor);
    }
    // Looks for both pictures in every case, so the wrong tutorial showing fails as well as the
    // right one not showing.
    for (const char* picture :
         {GameCompletedScene::kOnlineTutorialPicture, GameCompletedScene::kFirstTutorialPicture}) {
        EXPECT_EQ(harness_.findByName(picture) != nullptr, std::string(picture) == c.tutorial)
            << picture;
    }
    EXPECT_EQ(queue(), c.queueLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDialogStep,
    testing::Values(
        ShowDialogCase{"TheLastQueuedChallenge", kSinglePlayer, false, "[3,5]", 5, "", "[3]"},
        ShowDialogCase{"OnlineTheLastQueuedChallenge", kQuickMatch, false, "[3]", 3, "", "[]"},
        ShowDialogCase{"NothingQueued", kSinglePlayer, false, "[]", DailyChallenge::kNoChallenge,
                       "", "[]"},
        // A pending tutorial goes first; the challenges wait for the home screen.
        ShowDialogCase{"SinglePlayerTutorial", kSinglePlayer, true, "[3]",
                       DailyChallenge::kNoChallenge, GameCompletedScene::kFirstTutorialPicture,
                       "[3]"},
        ShowDialogCase{"OnlineTutorial", kQuickMatch, true, "[3]", DailyChallenge::kNoChallenge,
                       GameCompletedScene::kOnlineTutorialPicture, "[3]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsFixture, TheChallengeDialogGrantsItsRewardOnce) {
    define({{"play_new_words", 3, "", "rare", 4}});
    // Makes challenge 0 the whole active set, so completing it also completes the set.
    store()->setStringForKey(DailyChallenge::kActiveChallengesKey, "[0]");
    DailyChallenge::setChallengeCompleted(0, true);
    // Read after the challenge is marked complete and before the screen opens, so the four hints
    // counted below come from the dialog.
    const int hints = counter(keys::USER_FREE_HINTS);
    showResults(matchMap(kSinglePlayer, 1, 2, false, {}), true);
    harness_.advance(GameCompletedScene::kShowDialogDelay + 0.5f);

    // The reward is already there when the dialog shows, before its button is tapped. The check
    // after the tap makes sure that it isn't granted a second time.
    EXPECT_EQ(counter(keys::USER_FREE_HINTS), hints + 4);
    EXPECT_EQ(body("trackEvent", "Daily Challenge Completed"), "{\"value\":\"win_stars2\"}");
    // The whole set is done: its expiry reminder is no longer needed.
    EXPECT_EQ(body("trackEvent", "All Challenges Completed"), "");
    EXPECT_EQ(hostCalls("scheduleDailyChallengeExpirePush"), std::vector<std::string>{"-1"});

    // The screen's own buttons carry tags too: the dialog's button is the one inside it.
    engine::Node* awesome = harness_.find([](const engine::Node* n) {
        if (n->getTag() != ChallengeCompletedDialog::kAwesomeTag) return false;
        // Climbs from the tagged node to the root and accepts it if a challenge dialog is among
        // its parents. A button of the screen with the same tag reaches the root and is turned
        // down.
        for (const engine::Node* p = n->getParent(); p; p = p->getParent()) {
            if (dynamic_cast<const ChallengeCompletedDialog*>(p)) return true;
        }
        return false;
    });
    ASSERT_NE(awesome, nullptr);
    harness_.tap(awesome);
    harness_.advance(1.0f);
    EXPECT_EQ(counter(keys::USER_FREE_HINTS), hints + 4);
    // Calling back() on an empty list is undefined, so the test stops here if no event was
    // recorded.
    ASSERT_FALSE(events().empty());
    // Closing the dialog ends with this event.
    EXPECT_EQ(events().back(), events::EVENT_CHECK_CHALLENGE_COMPLETE);
    EXPECT_EQ(harness_.find([](const engine::Node* n) {
        return dynamic_cast<const ChallengeCompletedDialog*>(n) != nullptr;
    }),
              nullptr);
}

// The first OK changes the picture and the second ends the tutorial. Until then the tutorial
// counts as pending both on the screen and in the game's saved state.
TEST_F(ResultsFixture, TheSinglePlayerTutorialTakesTwoSteps) {
    store()->setBoolForKey("sp_tut4", true);
    GameCompletedScene* screen = showResults(matchMap(kSinglePlayer, 1, 2, false, {}), true);
    harness_.advance(GameCompletedScene::kShowDialogDelay + 0.1f);

    // While it is up the buttons do nothing.
    harness_.tap(harness_.findByName(GameCompletedScene::kBackName));
    // The same half second is enough for the back button to change the screen at the end of this
    // test, so still being here means the tap was ignored.
    harness_.advance(0.5f);
    EXPECT_EQ(runningScreen<GameCompletedScene>(), screen);

    harness_.tap(harness_.findByName(GameCompletedScene::kTutorialOkName));
    EXPECT_EQ(harness_.findByName(GameCompletedScene::kFirstTutorialPicture), nullptr);
    EXPECT_NE(harness_.findByName(GameCompletedScene::kSecondTutorialPicture), nullptr);
    EXPECT_TRUE(screen->isTutorialPending());
    EXPECT_TRUE(game_->pendingTutorial(TUTORIAL_SP_4));

    // Both steps use a button of the same name, so it is looked up again and not kept from the
    // first step.
    harness_.tap(harness_.findByName(GameCompletedScene::kTutorialOkName));
    EXPECT_EQ(harness_.findByName(GameCompletedScene::kSecondTutorialPicture), nullptr);
    EXPECT_FALSE(screen->isTutorialPending());
    EXPECT_FALSE(game_->pendingTutorial(TUTORIAL_SP_4));
    EXPECT_EQ(sounds_.log.back(), "play sounds/GSpar_Click.mp3");

    // The same button works once the tutorial has ended. Stage 2 is not the story's last, so it
    // leads to the stage list.
    harness_.tap(harness_.findByName(GameCompletedScene::kBackName));
    harness_.advance(0.5f);
    EXPECT_NE(runningScreen<StoryScene>(), nullptr);
}

TEST_F(ResultsFixture, TheOnlineTutorialEndsWithItsOk) {
    store()->setBoolForKey("mp_tut2", true);
    GameCompletedScene* screen = showResults(matchMap(kQuickMatch, 0, 0, false, {}), true);
    harness_.advance(GameCompletedScene::kShowDialogDelay + 0.1f);
    // The overlay darkens the screen while the tutorial is up and must be fully clear again
    // afterwards, when the screen is in use.
    EXPECT_EQ(screen->getOverlay()->getOpacity(), 210);
    harness_.tap(harness_.findByName(GameCompletedScene::kTutorialOkName));
    EXPECT_EQ(harness_.findByName(GameCompletedScene::kOnlineTutorialPicture), nullptr);
    EXPECT_EQ(screen->getOverlay()->getOpacity(), 0);
    EXPECT_FALSE(screen->isTutorialPending());
    EXPECT_FALSE(game_->pendingTutorial(TUTORIAL_MP_2));
}

TEST_F(ResultsFixture, TheBackKeyLeavesDuringATutorial) {
    store()->setBoolForKey("sp_tut4", true);
    showResults(matchMap(kSinglePlayer, 1, 2, false, {}), true);
    harness_.advance(GameCompletedScene::kShowDialogDelay + 0.1f);
    // Unlike the back button on the screen, which does nothing during the tutorial, the back key
    // leaves at once.
    harness_.pressBack();
    harness_.advance(0.5f);
    EXPECT_NE(runningScreen<StoryScene>(), nullptr);
    // Left before its end, the tutorial waits for the next results screen.
    EXPECT_TRUE(game_->pendingTutorial(TUTORIAL_SP_4));
}

struct RouteCase {
    const char* name;
    int gameType;
    int stage;
    std::optional<int> special;
    // One of the names that screenName() returns.
    const char* screen;
    // The arguments of each decision point call, joined by hostCalls with a space. "HomeScreen "
    // ends in one because its second argument is empty.
    std::vector<std::string> decisions;
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class BackRoute : public ResultsFixture, public testing::WithParamInterface<RouteCase> {
protected:
    // Turns the running screen into a word, so that a failed route prints where it led and not
    // just a null pointer.
    std::string screenName() const {
        if (runningScreen<SinglePlayerScene>()) return "story list";
        if (runningScreen<StoryScene>()) return "stage list";
        if (runningScreen<HomeScene>()) return "home";
        if (runningScreen<MultiPlayerStageScene>()) return "lobby";
        if (runningScreen<GameCompletedScene>()) return "results";
        return "other";
    }
};

TEST_P(BackRoute, LeadsBack) {
    const RouteCase& c = GetParam();
    showResults(matchMap(c.gameType, 1, c.stage, false, c.special), true);
    // The win itself asks for a decision point in a story match. Clearing here leaves those that
    // the way back asks for.
    host_.clear();
    harness_.tap(harness_.findByName(GameCompletedScene::kBackName));
    harness_.advance(0.5f);
    EXPECT_EQ(screenName(), c.screen);
    EXPECT_EQ(hostCalls("engagementWithDecisionPoint"), c.decisions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackRoute,
    testing::Values(RouteCase{"LastStageToTheStoryList", kSinglePlayer, 8, {}, "story list", {}},
                    RouteCase{"OtherStageToTheStageList", kSinglePlayer, 3, {}, "stage list", {}},
                    RouteCase{"SpecialMatchHome", kSinglePlayer, 0, 18, "home", {"HomeScreen "}},
                    RouteCase{
                        "OnlineMatchToTheLobby", kQuickMatch, 0, {}, "lobby", {"BackToLobby "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsFixture, TheHeartsShowTheLives) {
    showResults(matchMap(kSinglePlayer, 1, 2, false, {}), false);
    // Reads the fill of one heart, counted from 0 where the life slots count from 1. A heart that
    // isn't there or has no bar gives -1, which no expected percentage can match.
    auto level = [this](int heart) {
        engine::Node* node =
            harness_.findByName(GameCompletedScene::kHeartPrefix + std::to_string(heart));
        if (!node || node->getChildren().empty()) return -1.0f;
        auto* fill = dynamic_cast<engine::ProgressBar*>(node->getChildren().front());
        return fill ? fill->getPercentage() : -1.0f;
    };
    // The life just lost has barely begun to come back.
    EXPECT_EQ((std::vector<float>{level(0), level(1), level(2), level(3), level(4)}),
              (std::vector<float>{100, 100, 100, 100, 20}));
    // Passes one refresh of the hearts. Exactly one node may bear the last heart's name
    // afterwards, so a refresh must not leave the old hearts beneath new ones.
    harness_.advance(GameCompletedScene::kHeartsInterval + 0.1f);
    EXPECT_EQ(harness_
                  .findAll([](const engine::Node* n) {
                      return n->getName() == std::string(GameCompletedScene::kHeartPrefix) + "4";
                  })
                  .size(),
              1u);
}

}  // namespace
