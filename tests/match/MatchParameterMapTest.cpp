/*
 * Builds parameter maps by hand and checks what MatchParameterMap answers for each setting of a
 * match. A map goes in through the constructor and the accessors turn its loose values into
 * numbers, flags, texts and lists. They read the map at the time of the call, so a change made
 * through values() shows in the next answer. A missing key and an empty value count as the same
 * thing, and the answer is then a default, -1 for no limit, an empty list or no value at all.
 */
#include <gtest/gtest.h>

#include "core/MatchKeys.h"
#include "match/MatchParameterMap.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using Texts = std::vector<std::string>;

// Fixes the defaults that a match relies on when its map names only the game type: 50 points to
// win for either side, 20 seconds a turn and no limits on length or turns.
TEST(MatchParameterMapTest, ASinglePlayerMapWithNothingElse) {
    const MatchParameterMap map(ValueMap{{matchkeys::GAME_TYPE, 1}});
    EXPECT_TRUE(map.isSinglePlayer());
    EXPECT_EQ(map.opponentId(), "");
    EXPECT_EQ(map.opponentName(), "");
    EXPECT_FALSE(map.isDisguisedBot());
    EXPECT_FALSE(map.isCreator());
    EXPECT_FALSE(map.isHardMode());
    EXPECT_EQ(map.opponentAvatar(), std::nullopt);
    EXPECT_EQ(map.specialChallengeIndex(), std::nullopt);
    EXPECT_EQ(map.startingLetter(), std::nullopt);
    EXPECT_EQ(map.scoreToWin(), 50);
    EXPECT_EQ(map.scoreToWinBot(), 50);
    EXPECT_FALSE(map.isRandomStart());
    EXPECT_EQ(map.excludeRandomLetters(), -1);
    EXPECT_TRUE(map.excludeLetters().empty());
    EXPECT_EQ(map.strictEnds(), std::nullopt);
    EXPECT_EQ(map.strictEndsBot(), std::nullopt);
    EXPECT_EQ(map.flavourTexts(), std::nullopt);
    EXPECT_EQ(map.ruleTime(), 20);
    for (const int limit : {map.minLength(), map.maxLength(), map.botMinLength(),
                            map.botMaxLength(), map.maxTurns(), map.minTurns()}) {
        EXPECT_EQ(limit, -1);
    }
    EXPECT_FALSE(map.isRematch());
}

// A key that holds an empty Value must not count as present, not even for flags such as hard mode
// that go by presence alone.
TEST(MatchParameterMapTest, AnEmptyValueCountsAsAbsent) {
    const MatchParameterMap map(ValueMap{{matchkeys::GAME_HARD_MODE, Value()},
                                         {matchkeys::RULE_TIME, Value()},
                                         {matchkeys::RULE_SCORE_TO_WIN_BOT, Value()},
                                         {matchkeys::RULE_STRINCT_ENDS, Value()},
                                         {matchkeys::GAME_SPECIAL_JSON_IDX, Value()}});
    EXPECT_FALSE(map.isHardMode());
    EXPECT_EQ(map.ruleTime(), 20);
    EXPECT_EQ(map.scoreToWinBot(), 50);
    EXPECT_EQ(map.strictEnds(), std::nullopt);
    EXPECT_EQ(map.specialChallengeIndex(), std::nullopt);
}

// The opposite of the empty value: false, 0 and an empty text are real values, so the key counts
// as present and the flag is on.
TEST(MatchParameterMapTest, PresenceKeysAreTrueWhateverTheyHold) {
    const MatchParameterMap map(ValueMap{{matchkeys::GAME_HARD_MODE, false},
                                         {matchkeys::RULE_RAND_START_L, 0},
                                         {matchkeys::GAME_REMATCH, ""},
                                         {matchkeys::GAME_SPECIAL_JSON_IDX, 0},
                                         {matchkeys::RULE_STRINCT_ENDS, ValueVector{}}});
    EXPECT_TRUE(map.isHardMode());
    EXPECT_TRUE(map.isRandomStart());
    EXPECT_TRUE(map.isRematch());
    // Index 0 is a valid challenge, which is why absence is a missing value here and not a number.
    EXPECT_EQ(map.specialChallengeIndex(), 0);
    // An empty list is present but names no texts, which is different from having no list.
    EXPECT_EQ(map.strictEnds(), Texts{});
}

// A minimum without a maximum brings a maximum of 9, but a maximum alone brings no minimum. A
// stored minimum of -1 means no limit, so it does not bring the 9 either.
TEST(MatchParameterMapTest, OpponentLengthLimits) {
    const struct {
        ValueMap values;
        int min;
        int max;
    } cases[] = {
        {{}, -1, -1},
        {{{matchkeys::RULE_MIN_B_L, 3}}, 3, 9},
        {{{matchkeys::RULE_MIN_B_L, 3}, {matchkeys::RULE_MAX_B_L, 5}}, 3, 5},
        {{{matchkeys::RULE_MAX_B_L, 5}}, -1, 5},
        {{{matchkeys::RULE_MIN_B_L, -1}}, -1, -1},
    };
    for (const auto& test : cases) {
        const MatchParameterMap map(test.values);
        EXPECT_EQ(map.botMinLength(), test.min);
        EXPECT_EQ(map.botMaxLength(), test.max);
    }
}

// The two ways of excluding letters do not add up: once a random count is set, the fixed list
// reads as empty although it is still in the map.
TEST(MatchParameterMapTest, RandomExcludedLettersReplaceTheFixedOnes) {
    const ValueVector letters{Value("a"), Value("e")};
    MatchParameterMap map(ValueMap{{matchkeys::RULE_EXCLUDE_LETTERS, letters}});
    EXPECT_EQ(map.excludeLetters(), (Texts{"a", "e"}));
    // Written after construction, so this also checks that nothing was worked out in advance.
    map.values()[matchkeys::RULE_EXCLUDE_RAND_LETTERS] = 2;
    EXPECT_EQ(map.excludeRandomLetters(), 2);
    EXPECT_TRUE(map.excludeLetters().empty());
}

// Only type 1 is single player; a missing type is not. The bot is recognised by an opponent id of
// exactly "bot", so "Bot", "bots" and "bo" are ordinary opponents.
TEST(MatchParameterMapTest, GameTypeAndTheDisguisedBot) {
    const struct {
        ValueMap values;
        bool singlePlayer;
        bool bot;
    } cases[] = {
        {{}, false, false},
        {{{matchkeys::GAME_TYPE, 2}, {matchkeys::GAME_OPPONENT_ID, "bot"}}, false, true},
        {{{matchkeys::GAME_TYPE, 3}, {matchkeys::GAME_OPPONENT_ID, "Bot"}}, false, false},
        {{{matchkeys::GAME_OPPONENT_ID, "bots"}}, false, false},
        {{{matchkeys::GAME_OPPONENT_ID, "bo"}}, false, false},
        {{{matchkeys::GAME_TYPE, 1}}, true, false},
        {{{matchkeys::GAME_TYPE, 0}}, false, false},
    };
    for (const auto& test : cases) {
        const MatchParameterMap map(test.values);
        EXPECT_EQ(map.isSinglePlayer(), test.singlePlayer) << map.opponentId();
        EXPECT_EQ(map.isDisguisedBot(), test.bot) << map.opponentId();
    }
}

TEST(MatchParameterMapTest, ListsReadTheirTexts) {
    const MatchParameterMap map(ValueMap{
        {matchkeys::STRICT_START_L, ValueVector{Value("s"), Value("t")}},
        {matchkeys::FLAVOUR_TEXTS, ValueVector{Value("Hello:2"), Value("Go")}},
        {matchkeys::RULE_NOT_ENDS_BOT, Value("x")},  // not a list: reads as none
    });
    EXPECT_EQ(map.strictStart(), (Texts{"s", "t"}));
    // The texts come back as stored: "Hello:2" is not split at its colon here.
    EXPECT_EQ(map.flavourTexts(), (Texts{"Hello:2", "Go"}));
    EXPECT_TRUE(map.notEndsBot().empty());
    // This key is not in the map at all, and a list read that way is empty as well.
    EXPECT_TRUE(map.strictStartBot().empty());
}

}  // namespace
