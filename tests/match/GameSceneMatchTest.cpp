// Whole matches on the frame clock: the player types through the keyboard, the computer or a
// relayed online opponent answers, and the match ends by its rules with the scores the results
// screen gets. One table of matches, each a map, a script of turns and the expected result.
#include <functional>

#include "engine/ui/NineSliceSprite.h"
#include "match/LastChanceDialog.h"
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

constexpr std::int64_t kAny = -100;

struct Expected {
    bool won;
    std::int64_t playerScore = kAny;
    std::int64_t opponentScore = kAny;
};

class MatchScript;
using Script = std::function<void(MatchScript&)>;

struct MatchCase {
    const char* name;
    ValueMap map;
    Script play;
    Expected expected;
};

class MatchScript : public GameSceneFixture, public ::testing::WithParamInterface<MatchCase> {
public:
    // The computer's words are all of this length, so its score is known turn by turn.
    static constexpr int kComputerLetters = 4;

    // The online opponent's answer, relayed once its turn has come: a word of so many points
    // (its length, or its length and the new-word bonus).
    void opponentScores(int points, bool bonus = false) {
        harness_->advance(1.2f);
        const int letters = bonus ? points - GameScene::kNewWordBonus : points;
        opponentPlays(startLetter() + std::string(letters - 1, 'o'), points);
    }
    void opponentMisses() {
        harness_->advance(1.2f);
        opponentPlays(startLetter(), 0);
    }
    // The opponent's start: the last letter of the current word, any letter before the first.
    std::string startLetter() const {
        const std::string& current = scene_->getCurrentWord();
        return current.empty() ? "t" : current.substr(current.size() - 1);
    }
    // The online opponent's answer that brings its score level with the player's.
    void opponentLevels() {
        opponentScores(static_cast<int>(scene_->getPlayerScore() - scene_->getOpponentScore()));
    }
    void declineLastChance() {
        ASSERT_TRUE(harness_->advanceUntil([this] { return dialog<LastChanceDialog>(); }, 12));
        harness_->advance(0.5f);
        harness_->pressBack();
    }
    void takeLastChance() {
        ASSERT_TRUE(harness_->advanceUntil([this] { return dialog<LastChanceDialog>(); }, 12));
        harness_->advance(0.5f);
        auto* offer = dialog<LastChanceDialog>();
        harness_->tap(offer->getBackground()->getChildByTag(LastChanceDialog::kWatchVideoTag));
        post(events::EVENT_VIDEO_COMPLETED);
    }
};

ValueMap withRules(ValueMap map, std::initializer_list<std::pair<const char*, Value>> rules) {
    for (const auto& [key, value] : rules) map[key] = value;
    return map;
}

// Single-player maps: the computer plays words of exactly four letters.
ValueMap sp(int target, int opponentTarget) {
    return withRules(singlePlayerMap(target, opponentTarget),
                     {{matchkeys::RULE_MIN_B_L, Value(MatchScript::kComputerLetters)},
                      {matchkeys::RULE_MAX_B_L, Value(MatchScript::kComputerLetters)}});
}

void words(MatchScript& m, int count, std::size_t letters = 4) {
    for (int i = 0; i < count && m.results_.empty(); ++i) m.playWord(letters);
}

const std::vector<MatchCase>& cases() {
    static const std::vector<MatchCase> table = {
        // Single player. A new word of four letters scores 6; the computer's words score 4.
        {"PlayerReachesTheTarget", sp(12, 40), [](MatchScript& m) { words(m, 2); }, {true}},
        {"TurnLimitEndsWithTheTargetsUnreached",
         withRules(sp(60, 60), {{matchkeys::RULE_MAX_TURNS, Value(2)}}),
         [](MatchScript& m) { words(m, 2); },
         {false, 12, 8}},
        {"TargetReachedTooSoonForTheMinimumTurnsLoses",
         withRules(sp(12, 40), {{matchkeys::RULE_MIN_TURNS, Value(3)}}),
         [](MatchScript& m) { words(m, 2); },
         {false, 12, 4}},
        {"ThreeEmptyTurnsOfThePlayerLose",
         sp(40, 40),
         [](MatchScript& m) {
             for (int i = 0; i < 3; ++i) m.missTurn();
         },
         {false, -1, 1}},
        {"ComputerEmptyTurnsNeverEndTheMatch",
         withRules(sp(30, 30), {{matchkeys::RULE_EXCLUDE_LETTERS_BOT,
                                 Value(texts({"a", "e", "i", "o", "u", "y"}))}}),
         [](MatchScript& m) {
             words(m, 5);
             EXPECT_GE(m.scene_->getOpponentEmptyTurns(), 3);
         },
         {true, kAny, 0}},
        {"LastChanceDeclinedGivesTheComputerItsTarget",
         sp(18, 8),
         [](MatchScript& m) {
             words(m, 2);
             m.declineLastChance();
         },
         {false, 12, 8}},
        {"LastChanceTakenAndWon",
         sp(18, 8),
         [](MatchScript& m) {
             words(m, 2);
             m.takeLastChance();
             words(m, 1);
         },
         {true, 18, 7}},
        {"LastChanceTakenComesOnce",
         sp(30, 8),
         [](MatchScript& m) {
             words(m, 2);
             m.takeLastChance();
             words(m, 1);
         },
         {false, 18, 11}},

        // Online against a relayed opponent; the player moves first unless the map says not.
        {"FinalTurnOpponentOvertakes",
         onlineMap(true, 2, 10),
         [](MatchScript& m) {
             words(m, 1);
             m.opponentScores(4);
             words(m, 1);
             m.opponentScores(9, true);
             EXPECT_TRUE(m.scene_->isFinalTurnMode());
         },
         {false, 9, 13}},
        {"FinalTurnOpponentFallsShort",
         onlineMap(true, 2, 10),
         [](MatchScript& m) {
             words(m, 1);
             m.opponentScores(4);
             words(m, 1);
             m.opponentScores(3);
             EXPECT_TRUE(m.scene_->isFinalTurnMode());
         },
         {true, 12, 9}},
        {"LevelAfterTheFinalTurnGoesToSuddenDeath",
         onlineMap(true, 2, 10),
         [](MatchScript& m) {
             words(m, 1);
             m.opponentScores(4);
             words(m, 1);
             m.opponentLevels();
             ASSERT_TRUE(m.harness_->advanceUntil(
                 [&m] { return m.harness_->findByName(GameScene::kBannerName); }, 3));
             ASSERT_TRUE(m.waitForPlayersTurn());
             EXPECT_TRUE(m.results_.empty());
             words(m, 1);
             m.opponentScores(2);
         },
         {true, 18, 9}},
        {"VersionOneOpponentGetsNoFinalTurn",
         onlineMap(true, 1, 10),
         [](MatchScript& m) {
             words(m, 1);
             m.opponentScores(4);
             words(m, 1);
             EXPECT_FALSE(m.scene_->isFinalTurnMode());
         },
         {true, 12, 4}},
        {"SecondMoverReachingTheTargetEndsAtOnce",
         onlineMap(false, 2, 10),
         [](MatchScript& m) {
             m.opponentScores(4);
             words(m, 1);
             m.opponentScores(4);
             words(m, 1);
         },
         {true, 12, 8}},
        {"FirstMoverOpponentReachingItsTargetGivesTheFinalTurn",
         onlineMap(false, 2, 10),
         [](MatchScript& m) {
             m.opponentScores(11, true);
             EXPECT_TRUE(m.waitForPlayersTurn());
             words(m, 1);
         },
         {false, 9, 11}},
        {"ThreeEmptyTurnsOfTheOpponentWin",
         onlineMap(true, 2, 30),
         [](MatchScript& m) {
             for (int i = 0; i < 3; ++i) {
                 words(m, 1);
                 m.opponentMisses();
             }
         },
         {true, 30, 0}},
        {"QuittingCountsAsTwoLosses",
         onlineMap(true, 2, 30),
         [](MatchScript& m) {
             words(m, 1);
             m.post(events::EVENT_MP_QUIT);
         },
         {false, -2, 30}},
        {"LostConnectionLoses",
         onlineMap(true, 2, 30),
         [](MatchScript& m) {
             words(m, 1);
             m.post(events::EVENT_MP_ON_CLOSED);
         },
         {false, -1, 30}},
        {"OpponentWhoLeftLosesAndALaterClosingChangesNothing",
         onlineMap(true, 2, 30),
         [](MatchScript& m) {
             words(m, 1);
             m.post(events::EVENT_MP_OPPONENT_LEFT);
             m.post(events::EVENT_MP_ON_CLOSED);
         },
         {true, 30, 0}},
    };
    return table;
}

TEST_P(MatchScript, EndsByItsRule) {
    const MatchCase& match = GetParam();
    ASSERT_NE(start(match.map), nullptr);
    match.play(*this);
    ASSERT_TRUE(waitForResult()) << "the match did not end";
    ASSERT_EQ(results_.size(), 1u);
    const Result& result = results_[0];
    EXPECT_EQ(result.won, match.expected.won);
    if (match.expected.playerScore != kAny) {
        EXPECT_EQ(result.playerScore, match.expected.playerScore);
    }
    if (match.expected.opponentScore != kAny) {
        EXPECT_EQ(result.opponentScore, match.expected.opponentScore);
    }
    // The results screen gets the map the match was made from.
    EXPECT_EQ(result.map.at(matchkeys::GAME_TYPE).asInt(),
              match.map.at(matchkeys::GAME_TYPE).asInt());
}

INSTANTIATE_TEST_SUITE_P(Matches, MatchScript, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenetest
