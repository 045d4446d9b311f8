/*
 * Checks three jobs of VGame: copying a JSON rule object into a ValueMap, working out brain power
 * from a player's counters, and writing a record as JSON text. The rule tests compare the whole
 * resulting map, so a stray or lost key fails as well as a wrong value. The record tests mostly
 * parse the text with rapidjson and read the members back. The table of brain power cases runs on
 * one game, so each case has to set its counters again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "rapidjson/document.h"
#include "tests/core/GameFixture.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using gametest::GameFixture;

// A parse error is reported with the text but doesn't end the test, since gtest's fatal ASSERT
// macros can't be used in a function that returns a value.
rapidjson::Document parse(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

// The map comes in by value, so the rules are written into a private copy and kBefore stays
// unchanged for the next case.
ValueMap copiedRules(const std::string& ruleJson, ValueMap map) {
    VGame::copyRulesFromJSONToValueMap(parse(ruleJson), map);
    return map;
}

// What a caller put in the map before the rules are copied.
const ValueMap kBefore = {{"game_type", 1}, {"rule_time", 45}, {"rule_exclude_letters", "kept"}};

ValueMap with(ValueMap map, const std::string& key, Value value) {
    map[key] = std::move(value);
    return map;
}

// The added title has no rule key and must leave no trace. The time and excludeLS cases meet keys
// that kBefore already holds, so a rule has to replace the old value even if its kind differs: the
// string "kept" gives way to a list, be it an empty one. For randStartL the member's presence
// counts, not its value, so true, false and "no" all write 1.
TEST(RuleObjects, EachMemberWritesItsOwnKeyAndNothingElse) {
    struct Case {
        const char* member;
        const char* key;
        Value value;
    };
    const ValueVector ab = {Value("a"), Value("b")};
    const Case cases[] = {
        {R"("scoreToWin": 80)", "rule_score_to_win", 80},
        {R"("scoreToWinBot": 60)", "rule_score_to_win_bot", 60},
        {R"("minL": 3)", "rule_min_l", 3},
        {R"("maxL": 7)", "rule_max_l", 7},
        {R"("minBotL": 4)", "rule_min_b_l", 4},
        {R"("maxBotL": 8)", "rule_max_b_l", 8},
        {R"("turns": 10)", "rule_max_turns", 10},
        {R"("minTurns": 2)", "rule_min_turns", 2},
        {R"("time": 15)", "rule_time", 15},
        {R"("startingL": "q")", "game_starting_letter", "q"},
        {R"("ruleText": "No E!")", "rule_text", "No E!"},
        {R"("strictStartL": ["a", "b"])", "strict_start_l", ab},
        {R"("strictStartLBot": ["a", "b"])", "strict_start_l_bot", ab},
        {R"("excludeLS": ["a", "b"])", "rule_exclude_letters", ab},
        {R"("excludeLSBot": ["a", "b"])", "rule_exclude_letters_bot", ab},
        {R"("notEndLS": ["a", "b"])", "rule_not_ends", ab},
        {R"("notEndLSBot": ["a", "b"])", "rule_not_ends_bot", ab},
        {R"("strictEnd": ["a", "b"])", "rule_strinct_ends", ab},
        {R"("strictEndBot": ["a", "b"])", "rule_strinct_ends_bot", ab},
        {R"("flavourText": ["Hello:2", "Bye"])", "flavour_texts",
         ValueVector{Value("Hello:2"), Value("Bye")}},
        {R"("excludeRandLS": 2)", "rule_exclude_rand_letters", 2},
        {R"("randStartL": true)", "rule_rand_start_l", 1},
        {R"("randStartL": false)", "rule_rand_start_l", 1},
        {R"("randStartL": "no")", "rule_rand_start_l", 1},
        {R"("excludeLS": [])", "rule_exclude_letters", ValueVector{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(copiedRules(std::string("{") + c.member + R"(, "title": "Stage 1"})", kBefore),
                  with(kBefore, c.key, c.value));
    }
}

// Types are matched strictly: neither "20" nor 20.5 passes as a time, and one number among the
// strings rejects the whole list. A map key such as rule_time isn't taken as a member name, and a
// rule inside a top-level array isn't looked for.
TEST(RuleObjects, MembersMissingOrOfTheWrongTypeLeaveTheMapAlone) {
    const char* rules[] = {
        R"({})",
        R"({"title": "Stage 1", "icon": "a.png", "rule_time": 5})",
        R"({"time": "20"})",
        R"({"time": 20.5})",
        R"({"excludeLS": "e"})",
        R"({"excludeLS": ["a", 1]})",
        R"({"ruleText": null})",
        R"([{"time": 20}])",
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(copiedRules(rule, kBefore), kBefore);
    }
}

// Starting from an empty map shows just what the copy wrote: name adds no entry, and randStartL
// gives 1 although its value is 0.
TEST(RuleObjects, AWholeStageDefinitionFillsEveryRuleItHolds) {
    const ValueMap map = copiedRules(R"({
        "name": "Duzo", "scoreToWin": 40, "time": 12, "startingL": "s",
        "notEndLS": ["x"], "strictEnd": ["ing", "ed"], "randStartL": 0})",
                                     {});
    EXPECT_EQ(map, (ValueMap{{"rule_score_to_win", 40},
                             {"rule_time", 12},
                             {"game_starting_letter", "s"},
                             {"rule_not_ends", ValueVector{Value("x")}},
                             {"rule_strinct_ends", ValueVector{Value("ing"), Value("ed")}},
                             {"rule_rand_start_l", 1}}));
}

class BrainPowerTest : public GameFixture {};

// The expected figures fit 2 points for each hard stage past 1 and 3 × 0.4 for each level, cut to
// a whole number: nine stories at stage 9 give 72 × 2 + 1.2 = 145.2, so 145. Adding counters of
// 2,000,000,000 overflows a 32-bit int, so the sum needs a wider type to reach the cap.
TEST_F(BrainPowerTest, WeighsWinsLevelWordsAndHardStagesAgainstLosses) {
    struct Case {
        const char* name;
        int wins;
        int losses;
        int level;
        int usedWords;
        std::vector<int> hardStages;  // stories 1, 2, ...; the rest at stage 1
        int expected;
    };
    const Case cases[] = {
        {"a first-run player", 0, 0, 1, 0, {}, 1},
        {"rounds toward zero", 10, 4, 9, 120, {}, 212},
        {"two hard stages won", 10, 4, 9, 120, {2, 2}, 216},
        {"every hard stage of every story", 0, 0, 1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9}, 145},
        {"a hard stage below 1 takes nothing away", 0, 0, 1, 0, {0}, 1},
        {"nor does a damaged one at int's lowest",
         0,
         0,
         1,
         0,
         {std::numeric_limits<int>::min()},
         1},
        {"losses beyond the rest give 0", 0, 100, 1, 0, {}, 0},
        {"capped", 10000, 0, 1, 0, {}, VGame::kMaxBrainPower},
        {"counters far beyond int's reach are capped",
         2'000'000'000,
         0,
         2'000'000'000,
         2'000'000'000,
         {},
         VGame::kMaxBrainPower},
        {"and so are losses", 0, 2'000'000'000, 1, 0, {}, 0},
    };
    VGame* game = startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->getUserData()[keys::USER_WINS] = c.wins;
        game->getUserData()[keys::USER_LOSSES] = c.losses;
        game->setCurrentLevelIndex(c.level);
        game->setUsedWordsCount(c.usedWords, false);
        // All nine stories are written each time, because the game still holds the stages of the
        // case before.
        for (int story = 1; story <= 9; ++story) {
            const std::size_t index = story - 1;
            game->setHardModeStage(story, index < c.hardStages.size() ? c.hardStages[index] : 1);
        }
        EXPECT_EQ(game->calculateBrainPower(), c.expected);
    }
}

// Here the counters are absent rather than 0. Only the level adds anything, and 10.8 is cut to 10.
TEST_F(BrainPowerTest, ARecordWithoutCountersCountsThemAsZero) {
    VGame* game = startGame();
    game->getUserData().clear();
    game->setCurrentLevelIndex(9);
    EXPECT_EQ(game->calculateBrainPower(), 10);  // (3 × 9) × 0.4
}

// Each name serves both as a value and as a key, so escaping has to work in both places.
TEST(CloudRecordText, NamesWithQuotesAndControlCharactersParseBackUnchanged) {
    const std::string names[] = {
        "plain",
        "say \"hi\"",
        "back\\slash",
        "line\nbreak\ttab\rreturn",
        std::string("nul\0inside", 10),
        "\x01\x08\x0c\x1f",
        "caf\xc3\xa9 \xf0\x9f\x98\x80",
        "</script>",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ValueMap record = {{"user_name", name},
                                 {name, 7},
                                 {"user_wins", -3},
                                 {"user_xp", static_cast<std::int64_t>(1) << 40}};
        const std::string text = VGame::valueMapToJSONString(record);
        const rapidjson::Document parsed = parse(text);
        ASSERT_TRUE(parsed.IsObject()) << text;
        EXPECT_EQ(parsed.MemberCount(), record.size());
        const auto& userName = parsed["user_name"];
        // The length is passed along, because a plain C string would end at the NUL inside one of
        // the names. The key below carries its length for the same reason.
        EXPECT_EQ(std::string(userName.GetString(), userName.GetStringLength()), name);
        const rapidjson::Value key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        ASSERT_TRUE(parsed.HasMember(key));
        EXPECT_EQ(parsed[key].GetInt(), 7);
        EXPECT_EQ(parsed["user_wins"].GetInt(), -3);
        // 2 to the power of 40 doesn't fit in 32 bits, so the writer must keep the full 64-bit
        // integer.
        EXPECT_EQ(parsed["user_xp"].GetInt64(), static_cast<std::int64_t>(1) << 40);
    }
}

// The exact text matters here: a blank follows the colon but not the comma.
TEST(CloudRecordText, WritesEachMemberAsKeyColonBlankValue) {
    EXPECT_EQ(VGame::valueMapToJSONString({}), "{}");
    EXPECT_EQ(VGame::valueMapToJSONString({{"a", 1}, {"b", "x"}}), R"({"a": 1,"b": "x"})");
}

// JSON can't express infinity, so it must come out as null, just like an empty Value.
TEST(CloudRecordText, ValuesOfOtherKindsStillGiveValidJson) {
    const std::string text =
        VGame::valueMapToJSONString({{"flag", true},
                                     {"ratio", 0.25},
                                     {"broken", std::numeric_limits<double>::infinity()},
                                     {"none", Value()},
                                     {"list", ValueVector{Value(1), Value("two")}},
                                     {"inner", ValueMap{{"k", "v"}}}});
    const rapidjson::Document parsed = parse(text);
    ASSERT_TRUE(parsed.IsObject()) << text;
    EXPECT_TRUE(parsed["flag"].GetBool());
    EXPECT_DOUBLE_EQ(parsed["ratio"].GetDouble(), 0.25);
    EXPECT_TRUE(parsed["broken"].IsNull());
    EXPECT_TRUE(parsed["none"].IsNull());
    EXPECT_EQ(parsed["list"].Size(), 2u);
    EXPECT_STREQ(parsed["inner"]["k"].GetString(), "v");
}

}  // namespace
