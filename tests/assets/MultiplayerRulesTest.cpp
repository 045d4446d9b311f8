/*
 * Checks the list of rules for online games and proves that broken lists are noticed. Each test
 * passes a file to checkRulesFile, which runs checkMultiplayerRules over the parsed array and
 * gives back the faults as texts. The shipped file must give none, and each broken fixture must
 * give a message that contains the expected text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

// The room creator draws a rule index from 0 to 9 and each index has its own mascot.
constexpr rapidjson::SizeType kRuleCount = 10;

void checkMultiplayerRules(const rapidjson::Value& rules, Errors& errors) {
    // The count must match exactly: with nine rules a drawn index of 9 would find nothing, and an
    // eleventh rule could never be drawn.
    if (!rules.IsArray() || rules.Size() != kRuleCount) {
        errors.push_back("multiplayer: must be an array of " + std::to_string(kRuleCount) +
                         " rules");
        return;
    }
    for (rapidjson::SizeType i = 0; i < rules.Size(); ++i) {
        const std::string where = "rule " + std::to_string(i);
        const auto& rule = rules[i];
        ruledata::checkRuleObject(rule, where, errors, {"info"});
        // The lookups below assert on a value that is no object; the remaining rules are still
        // checked.
        if (!rule.IsObject()) continue;
        // The info card holds a few short lines; the keyboard band shows the rule line.
        ruledata::checkText(rule, "info", 64, where, errors);
        ruledata::checkText(rule, "ruleText", 60, where, errors);
        // Opening lines are a single-player feature; online they would never be seen.
        if (rule.HasMember("flavourText")) {
            errors.push_back(where + ": \"flavourText\" is never shown online");
        }
    }
}

Errors checkRulesFile(const std::string& path) {
    return ruledata::checkFile(path, checkMultiplayerRules);
}

TEST(MultiplayerRules, ShippedRulesAreValid) {
    const Errors errors = checkRulesFile(ruledata::assetPath("game/multiplayer.json"));
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

class BrokenMultiplayerRules : public testing::TestWithParam<ruledata::BrokenFixture> {};

TEST_P(BrokenMultiplayerRules, IsReported) {
    const std::string path =
        ruledata::fixturePath(std::string("multiplayer/") + GetParam().fixture);
    EXPECT_THAT(checkRulesFile(path), Contains(HasSubstr(GetParam().message)));
}

// Rules are numbered from 0, so the fixture with a fault in rule 9 also shows that the loop
// reaches the last one.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenMultiplayerRules,
    testing::Values(
        ruledata::BrokenFixture{"nine_rules.json", "must be an array of 10 rules"},
        ruledata::BrokenFixture{"no_info.json", "rule 3: \"info\" must be a text"},
        ruledata::BrokenFixture{"no_rule_text.json", "rule 0: \"ruleText\" must be a text"},
        ruledata::BrokenFixture{"flavour.json", "\"flavourText\" is never shown online"},
        ruledata::BrokenFixture{"bad_rule.json", "rule 9: \"time\" must be an integer"}),
    ruledata::fixtureName<ruledata::BrokenFixture>);

}  // namespace
