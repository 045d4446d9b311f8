#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

Errors checkRuleFixture(const std::string& name) {
    return ruledata::checkFile(ruledata::fixturePath("rules/" + name + ".json"),
                               [](const rapidjson::Value& rule, Errors& errors) {
                                   ruledata::checkRuleObject(rule, "rule", errors, {});
                               });
}

TEST(RuleObject, AcceptsEveryMemberUsedTogether) {
    const Errors errors = checkRuleFixture("valid");
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

TEST(RuleObject, ExtraMembersAreAcceptedOnlyWhenNamed) {
    rapidjson::Document rule;
    rule.Parse(R"({"title": "Stage", "scoreToWin": 30})");
    Errors named;
    ruledata::checkRuleObject(rule, "stage", named, {"title"});
    EXPECT_TRUE(named.empty()) << ruledata::joined(named);
    Errors unnamed;
    ruledata::checkRuleObject(rule, "stage", unnamed, {});
    EXPECT_THAT(unnamed, Contains(HasSubstr("unknown member \"title\"")));
}

struct BrokenRule {
    const char* fixture;
    const char* message;
};

class BrokenRuleObject : public testing::TestWithParam<BrokenRule> {};

TEST_P(BrokenRuleObject, IsReported) {
    EXPECT_THAT(checkRuleFixture(GetParam().fixture), Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenRuleObject,
    testing::Values(
        BrokenRule{"min_above_max", "\"minL\" is above \"maxL\""},
        BrokenRule{"bot_min_above_max", "\"minBotL\" is above \"maxBotL\""},
        BrokenRule{"target_not_integer", "\"scoreToWin\" must be an integer"},
        BrokenRule{"time_zero", "\"time\" must be an integer from 5"},
        BrokenRule{"bot_length_beyond_lists", "\"maxBotL\" must be an integer from 2 to 10"},
        BrokenRule{"letter_upper_case", "\"excludeLS\" holds an entry that is not one lower-case"},
        BrokenRule{"letter_two_chars", "\"notEndLS\" holds an entry that is not one lower-case"},
        BrokenRule{"letter_repeated", "\"strictStartL\" repeats \"a\""},
        BrokenRule{"ending_not_letters", "\"strictEnd\" holds an entry that is not a lower-case"},
        BrokenRule{"empty_letter_list", "\"excludeLSBot\" must be a non-empty array"},
        BrokenRule{"starting_letter_word", "\"startingL\" must be one lower-case letter"},
        BrokenRule{"rand_start_false", "\"randStartL\" turns random starts on"},
        BrokenRule{"excludes_ignored", "\"excludeLS\" is ignored while \"excludeRandLS\""},
        BrokenRule{"start_excluded", "start letter \"e\" of \"strictStartL\" is excluded"},
        BrokenRule{"ending_not_end", "ending \"ed\" of \"strictEnd\" breaks"},
        BrokenRule{"min_turns_above_turns", "\"minTurns\" is above \"turns\""},
        BrokenRule{"target_unreachable", "cannot be reached in \"turns\" turns"},
        BrokenRule{"target_before_min_turns", "is reached before \"minTurns\" words"},
        BrokenRule{"flavour_bad_pause", "must end in a pause of up to 6 seconds"},
        BrokenRule{"flavour_not_text", "\"flavourText\" holds an entry that is no text"},
        BrokenRule{"misspelt_member", "unknown member \"minl\""},
        BrokenRule{"rule_text_blank", "\"ruleText\" is empty or has stray blanks"}),
    [](const testing::TestParamInfo<BrokenRule>& info) { return std::string(info.param.fixture); });

}  // namespace
