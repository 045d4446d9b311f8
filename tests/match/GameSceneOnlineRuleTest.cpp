// An online match under a rule that limits words: the opponent's words are held to the opponent's
// half of the rule, and a turn that starts on a letter the player cannot type still ends.
#include "core/MatchKeys.h"
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

using GameSceneOnlineRule = GameSceneFixture;

ValueVector texts(std::initializer_list<const char*> items) {
    ValueVector out;
    for (const char* item : items) out.emplace_back(item);
    return out;
}

// "e" and "x" are hidden on both sides, and the opponent may end no word on them.
ValueMap hiddenLettersMap(bool creator) {
    ValueMap map = onlineMap(creator, 4, 40);
    map[matchkeys::RULE_EXCLUDE_LETTERS] = texts({"e", "x"});
    map[matchkeys::RULE_EXCLUDE_LETTERS_BOT] = texts({"e", "x"});
    map[matchkeys::RULE_NOT_ENDS_BOT] = texts({"e", "x"});
    return map;
}

ValueMap notEndInSMap(bool creator) {
    ValueMap map = onlineMap(creator, 4, 40);
    map[matchkeys::RULE_NOT_ENDS] = texts({"s"});
    map[matchkeys::RULE_NOT_ENDS_BOT] = texts({"s"});
    return map;
}

ValueMap endingsMap(bool creator) {
    ValueMap map = onlineMap(creator, 4, 40);
    map[matchkeys::RULE_STRINCT_ENDS] = texts({"ing", "ed"});
    map[matchkeys::RULE_STRINCT_ENDS_BOT] = texts({"ing", "ed"});
    return map;
}

struct RuledEntryCase {
    const char* name;
    ValueMap (*map)(bool creator);
    std::string word;
    bool counted;
};

class RuledPeerEntries : public GameSceneFixture,
                         public ::testing::WithParamInterface<RuledEntryCase> {};

// This side did not make the room, so the peer's first word may start anywhere.
TEST_P(RuledPeerEntries, CountOnlyWhenTheyKeepTheOpponentsHalfOfTheRule) {
    const RuledEntryCase& c = GetParam();
    start(c.map(false));
    harness_->advance(timeline::kOpening + timeline::kSlack);
    opponentPlays(c.word, static_cast<int>(c.word.size()));
    EXPECT_EQ(scene_->getOpponentTurns(), c.counted ? 1 : 0);
    EXPECT_EQ(scene_->getOpponentScore(), c.counted ? static_cast<int>(c.word.size()) : 0);
    EXPECT_EQ(waitForPlayersTurn(2), c.counted);
}

const RuledEntryCase kRuledEntryCases[] = {
    {"HiddenLetterInside", hiddenLettersMap, "tree", false},
    {"OtherHiddenLetter", hiddenLettersMap, "taxi", false},
    {"NoHiddenLetter", hiddenLettersMap, "lamb", true},
    {"EndsOnAForbiddenLetter", notEndInSMap, "cats", false},
    {"EndsElsewhere", notEndInSMap, "cat", true},
    {"MissesTheEnding", endingsMap, "walk", false},
    {"HasAnEnding", endingsMap, "walked", true},
};

INSTANTIATE_TEST_SUITE_P(Ruled, RuledPeerEntries, ::testing::ValuesIn(kRuledEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A word against the rule is not a turn, so the peer's turn runs on: its absence guard ends the
// match rather than letting the player wait for ever.
TEST_F(GameSceneOnlineRule, WordAgainstTheRuleLeavesTheAbsenceGuardRunning) {
    start(hiddenLettersMap(true));
    const std::string word = playWord(3);
    ASSERT_FALSE(word.empty());
    harness_->advance(timeline::kAfterPlayerEntry + timeline::kSlackTurn);
    opponentPlays(word.substr(word.size() - 1) + "ex", 3);
    EXPECT_EQ(scene_->getOpponentTurns(), 0);
    ASSERT_TRUE(waitForResult(keyboard()->getTimePerWord() * 3));
    EXPECT_TRUE(results()[0].won);
}

// A rule that hides letters from the player alone lets the peer hand over a start letter the
// player cannot type: the turn has no word, and its time-out passes it with the letter alone.
TEST_F(GameSceneOnlineRule, TurnOnAHiddenStartLetterTimesOutIntoAnEmptyTurn) {
    ValueMap map = onlineMap(false, 4, 40);
    map[matchkeys::RULE_EXCLUDE_LETTERS] = texts({"e", "x"});
    start(map);
    harness_->advance(timeline::kOpening + timeline::kSlack);
    opponentPlays("tree", 4);
    ASSERT_EQ(scene_->getOpponentTurns(), 1);
    ASSERT_TRUE(waitForPlayersTurn());
    EXPECT_TRUE(pickWord().empty());
    harness_->advanceUntil([this] { return !sent("fw").empty(); },
                           keyboard()->getTimePerWord() + timeline::kSlackTurn);
    ASSERT_EQ(sent("fw").size(), 1u);
    EXPECT_EQ(sent("fw")[0], "{\"an\":\"fw\",\"w\":\"e\", \"pt\" : 0}");
    EXPECT_EQ(scene_->getPlayerTurns(), 1);
    // The peer answers; the match goes on to the player's next turn.
    opponentPlays("egg", 3);
    EXPECT_TRUE(waitForPlayersTurn());
}

}  // namespace
}  // namespace scenetest
