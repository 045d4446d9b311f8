/*
 * Tests the checks that a single rule object must pass. Each fixture is loaded and run through
 * checkRuleObject, and the messages that come back are compared with what is expected: none for
 * the valid rule, a given fragment for each broken one. Extra members are tested on a rule written
 * inline, as the fixtures allow none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

Errors checkRuleFixture(const std::string& name) {
    // A fixture that cannot be loaded returns its load error as a message, so the valid case fails
    // instead of passing with nothing checked.
    return ruledata::checkFile(ruledata::fixturePath("rules/" + name + ".json"),
                               [](const rapidjson::Value& rule, Errors& errors) {
                                   // With no extras allowed, any member outside the known rule
                                   // members is reported, which the misspelt_member case depends
                                   // on.
                                   ruledata::checkRuleObject(rule, "rule", errors, {});
                               });
}

TEST(RuleObject, AcceptsEveryMemberUsedTogether) {
    const Errors errors = checkRuleFixture("valid");
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

TEST(RuleObject, ExtraMembersAreAcceptedOnlyWhenNamed) {
    rapidjson::Document rule;
    // The score is within its range and no turn limits are set, so "title" is the only member that
    // can cause a message.
    rule.Parse(R"({"title": "Stage", "scoreToWin": 30})");
    Errors named;
    ruledata::checkRuleObject(rule, "stage", named, {"title"});
    EXPECT_TRUE(named.empty()) << ruledata::joined(named);
    Errors unnamed;
    ruledata::checkRuleObject(rule, "stage", unnamed, {});
    EXPECT_THAT(unnamed, Contains(HasSubstr("unknown member \"title\"")));
}

class BrokenRuleObject : public testing::TestWithParam<ruledata::BrokenFixture> {};

TEST_P(BrokenRuleObject, IsReported) {
    // Other messages may come along; only one has to contain the fragment.
    EXPECT_THAT(checkRuleFixture(GetParam().fixture), Contains(HasSubstr(GetParam().message)));
}

// The fragments repeat wording and limits from the checks, so changing a range such as 2 to 10 for
// maxBotL means changing its row as well. Fixture names double as test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenRuleObject,
    testing::Values(
        ruledata::BrokenFixture{"min_above_max", "\"minL\" is above \"maxL\""},
        ruledata::BrokenFixture{"bot_min_above_max", "\"minBotL\" is above \"maxBotL\""},
        ruledata::BrokenFixture{"target_not_integer", "\"scoreToWin\" must be an integer"},
        ruledata::BrokenFixture{"time_zero", "\"time\" must be an integer from 5"},
        ruledata::BrokenFixture{"bot_length_beyond_lists",
                                "\"maxBotL\" must be an integer from 2 to 10"},
        ruledata::BrokenFixture{"letter_upper_case",
                                "\"excludeLS\" holds an entry that is not one lower-case"},
        ruledata::BrokenFixture{"letter_two_chars",
                                "\"notEndLS\" holds an entry that is not one lower-case"},
        ruledata::BrokenFixture{"letter_repeated", "\"strictStartL\" repeats \"a\""},
        ruledata::BrokenFixture{"ending_not_letters",
                                "\"strictEnd\" holds an entry that is not a lower-case"},
        ruledata::BrokenFixture{"empty_letter_list", "\"excludeLSBot\" must be a non-empty array"},
        ruledata::BrokenFixture{"starting_letter_word",
                                "\"startingL\" must be one lower-case letter"},
        ruledata::BrokenFixture{"rand_start_false", "\"randStartL\" turns random starts on"},
        ruledata::BrokenFixture{"excludes_ignored",
                                "\"excludeLS\" is ignored while \"excludeRandLS\""},
        ruledata::BrokenFixture{"start_excluded",
                                "start letter \"e\" of \"strictStartL\" is excluded"},
        ruledata::BrokenFixture{"ending_not_end", "ending \"ed\" of \"strictEnd\" breaks"},
        ruledata::BrokenFixture{"min_turns_above_turns", "\"minTurns\" is above \"turns\""},
        ruledata::BrokenFixture{"target_unreachable", "cannot be reached in \"turns\" turns"},
        ruledata::BrokenFixture{"target_before_min_turns", "is reached before \"minTurns\" words"},
        ruledata::BrokenFixture{"flavour_bad_pause", "must end in a pause of up to 6 seconds"},
        ruledata::BrokenFixture{"flavour_not_text",
                                "\"flavourText\" holds an entry that is no text"},
        ruledata::BrokenFixture{"misspelt_member", "unknown member \"minl\""},
        ruledata::BrokenFixture{"rule_text_blank", "\"ruleText\" is empty or has stray blanks"}),
    ruledata::fixtureName<ruledata::BrokenFixture>);

}  // namespace
