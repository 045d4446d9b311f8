/*
 * Checks the daily challenge definitions and proves that the checks themselves work. Each test
 * hands a file to checkChallengesFile, which runs checkChallenges over the parsed array. That
 * function passes each entry to checkChallenge for its own members, then compares the entries with
 * each other. Faults are appended as texts to one shared list, so a single run can report several.
 * The shipped file and a sound fixture must give an empty list, while each broken fixture must
 * give a message holding an expected piece of text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

// The tasks the game counts, and whether each counts up to a target ("action_param1").
const std::map<std::string, bool> kActionCounts = {{"login", false},
                                                   {"invite", false},
                                                   {"special_json", false},
                                                   {"play_new_words", true},
                                                   {"starts_with", true},
                                                   {"ends_with", true},
                                                   {"win_multiplayer", true},
                                                   {"win_multiplayer_row", true},
                                                   {"complete_multiplayer", true}};
// Used in two ways: checkChallenge accepts only these spellings, and checkChallenges wants each of
// them at least once in the file.
constexpr std::array<std::string_view, 3> kRarities = {"common", "rare", "legendary"};
// Definition 4 is marked done at start for players already logged in; 34 to 36 are the first
// set on a new installation.
constexpr rapidjson::SizeType kLoginIndex = 4;
// This is an exclusive end: index 36 is the last of the first set, so the array needs at least 37
// entries.
constexpr rapidjson::SizeType kFirstSetEnd = 37;
// The opponent's picture is "icons/emoji<n>.png", which exists for these characters only.
constexpr int kSpecialCharacterLast = 6;

// A missing member and one that is not a string both come back as an empty text, so callers treat
// the two alike. The value passed in must be a JSON object, because FindMember asserts that.
std::string memberText(const rapidjson::Value& object, const char* member) {
    const auto it = object.FindMember(member);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// The action must be a key of kActionCounts, as at() throws for any other text. checkChallenge
// guarantees this by returning early on an unknown action.
void checkParameters(const rapidjson::Value& challenge, const std::string& action,
                     const std::string& where, Errors& errors) {
    const auto target = challenge.FindMember("action_param1");
    if (kActionCounts.at(action)) {
        // The order of the tests matters: the end iterator must not be read, and GetInt asserts on
        // a value that is not an int. A target of 0, 2.5 or "3" in quotes is reported.
        if (target == challenge.MemberEnd() || !target->value.IsInt() ||
            target->value.GetInt() < 1) {
            errors.push_back(where + ": \"action_param1\" must be a target of 1 or more");
        }
    } else if (target != challenge.MemberEnd()) {
        // The card would show a progress count for a task that completes at once.
        errors.push_back(where + ": \"action_param1\" makes no sense for \"" + action + "\"");
    }
    // Presence is kept apart from the text because memberText turns a number into an empty text.
    // The last branch below must report such a member too.
    const bool hasText = challenge.HasMember("action_param2");
    const std::string text = memberText(challenge, "action_param2");
    if (action == "starts_with" || action == "ends_with") {
        if (!ruledata::isLowerWord(text)) {
            errors.push_back(where + ": \"action_param2\" must be lower-case letters a-z");
        }
    } else if (action == "special_json") {
        // Testing for digits keeps std::stoi from throwing, and the limit of two characters keeps
        // it from overflowing. "6" gives 6 and passes, "7" gives 7 and fails, and "100" or "x"
        // becomes 0 and fails.
        const bool digits =
            !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        const int character = digits && text.size() <= 2 ? std::stoi(text) : 0;
        if (character < 1 || character > kSpecialCharacterLast) {
            errors.push_back(where + ": \"action_param2\" must name a character from 1 to " +
                             std::to_string(kSpecialCharacterLast));
        }
    } else if (hasText) {
        errors.push_back(where + ": \"action_param2\" makes no sense for \"" + action + "\"");
    }
    const auto opponent = challenge.FindMember("action_param3");
    // Only special_json goes past this block; for the other tasks the mere presence of an opponent
    // is the fault.
    if (action != "special_json") {
        if (opponent != challenge.MemberEnd()) {
            errors.push_back(where + ": \"action_param3\" makes no sense for \"" + action + "\"");
        }
        return;
    }
    if (opponent == challenge.MemberEnd() || !opponent->value.IsObject()) {
        errors.push_back(where + ": \"action_param3\" must be the opponent's object");
        return;
    }
    // The longer place text makes messages start with, say, "challenge 5 opponent", which tells
    // them apart from faults in the challenge's own members.
    ruledata::checkText(opponent->value, "name", 18, where + " opponent", errors);
    const auto xp = opponent->value.FindMember("xp");
    if (xp == opponent->value.MemberEnd() || !xp->value.IsInt() || xp->value.GetInt() < 0 ||
        xp->value.GetInt() > 9999) {
        errors.push_back(where + ": opponent \"xp\" must be a brain power from 0 to 9999");
    }
    // The opponent object also carries a rule, with members such as "minL" and "maxL". The list
    // names the two members already dealt with above.
    ruledata::checkRuleObject(opponent->value, where + " opponent", errors, {"name", "xp"});
}

// Returns early in two cases: for a value that is no object, where member lookups would assert,
// and for an unknown action, whose parameters cannot be judged. Other faults are collected side by
// side.
void checkChallenge(const rapidjson::Value& challenge, const std::string& where, Errors& errors) {
    if (!challenge.IsObject()) {
        errors.push_back(where + ": must be an object");
        return;
    }
    const std::string action = memberText(challenge, "action");
    if (!kActionCounts.contains(action)) {
        errors.push_back(where + ": \"action\" must be one of the known tasks");
        return;
    }
    const std::string rarity = memberText(challenge, "rarity");
    if (std::find(kRarities.begin(), kRarities.end(), rarity) == kRarities.end()) {
        errors.push_back(where + ": \"rarity\" must be common, rare or legendary");
    }
    ruledata::checkPictureName(challenge, "icon", where, errors);
    ruledata::checkText(challenge, "title", 36, where, errors);
    const auto size = challenge.FindMember("titleFontSize");
    // Fractions such as 20.5 are accepted and both limits are included, but a size written as a
    // text is a fault.
    if (size == challenge.MemberEnd() || !size->value.IsNumber() || size->value.GetDouble() < 16 ||
        size->value.GetDouble() > 48) {
        errors.push_back(where + ": \"titleFontSize\" must be a number from 16 to 48");
    }
    if (ruledata::intMember(challenge, "rewards", 0) < 1) {
        errors.push_back(where + ": \"rewards\" must be 1 or more auto-completes");
    }
    checkParameters(challenge, action, where, errors);
}

// Adds the rules that need the whole array: fixed positions, no repeated tasks, and every task and
// rarity present. A short array ends the check at once, since the fixed positions would mean
// nothing in it.
void checkChallenges(const rapidjson::Value& challenges, Errors& errors) {
    if (!challenges.IsArray() || challenges.Size() < kFirstSetEnd) {
        errors.push_back("challenges: must be an array of at least " +
                         std::to_string(kFirstSetEnd) + " definitions");
        return;
    }
    std::set<std::string> actions;
    std::set<std::string> rarities;
    std::set<std::tuple<std::string, int, std::string>> tasks;
    for (rapidjson::SizeType i = 0; i < challenges.Size(); ++i) {
        const std::string where = "challenge " + std::to_string(i);
        const auto& challenge = challenges[i];
        checkChallenge(challenge, where, errors);
        // checkChallenge has already reported this entry, and the lookups below would assert on
        // it.
        if (!challenge.IsObject()) continue;
        const std::string action = memberText(challenge, "action");
        actions.insert(action);
        rarities.insert(memberText(challenge, "rarity"));
        // A second login task could never be completed by a player who is already logged in.
        if ((action == "login") != (i == kLoginIndex)) {
            // The comparison works both ways: a login task at index 7 is reported, and so is
            // another task at index 4. Swapping those two entries therefore gives two messages.
            errors.push_back(where + ": the one login task must be definition " +
                             std::to_string(kLoginIndex));
        }
        // Entries count as the same task when action, target and text all agree. "starts_with"
        // with 3 and "un" may stand beside 5 and "un", but 3 and "un" may not come twice, whatever
        // the titles or rarities.
        const auto task =
            std::make_tuple(action, ruledata::intMember(challenge, "action_param1", 0),
                            memberText(challenge, "action_param2"));
        // special_json entries are never inserted, so they may share a character; their opponent
        // in "action_param3" is not part of the tuple.
        if (action != "special_json" && !tasks.insert(task).second) {
            errors.push_back(where + ": repeats the task of an earlier definition");
        }
    }
    // A task added to kActionCounts becomes required in the file as well as allowed.
    for (const auto& [action, counts] : kActionCounts) {
        if (!actions.contains(action)) errors.push_back("challenges: no \"" + action + "\" task");
    }
    for (const auto rarity : kRarities) {
        if (!rarities.contains(std::string(rarity))) {
            errors.push_back("challenges: no \"" + std::string(rarity) + "\" challenge");
        }
    }
}

Errors checkChallengesFile(const std::string& path) {
    return ruledata::checkFile(path, checkChallenges);
}

TEST(DailyChallenges, ShippedDefinitionsAreValid) {
    const Errors errors = checkChallengesFile(ruledata::assetPath("dailychallenges/data.json"));
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

// The broken fixtures are copies of this one with a single fault each.
TEST(DailyChallenges, FixtureBaseIsValid) {
    const Errors errors = checkChallengesFile(ruledata::fixturePath("dailychallenges/valid.json"));
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

class BrokenChallengeData : public testing::TestWithParam<ruledata::BrokenFixture> {};

// One matching message is enough and others may stand beside it, because a single fault can break
// several rules.
TEST_P(BrokenChallengeData, IsReported) {
    const std::string path =
        ruledata::fixturePath(std::string("dailychallenges/") + GetParam().fixture);
    EXPECT_THAT(checkChallengesFile(path), Contains(HasSubstr(GetParam().message)));
}

// The numbers 37, 4 and 6 are written out in these texts, so a change to kFirstSetEnd, kLoginIndex
// or kSpecialCharacterLast needs a change here too. The same holds for the wording of the
// messages.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenChallengeData,
    testing::Values(
        ruledata::BrokenFixture{"too_few.json", "at least 37 definitions"},
        ruledata::BrokenFixture{"login_moved.json", "the one login task must be definition 4"},
        ruledata::BrokenFixture{"unknown_action.json", "\"action\" must be one of the known tasks"},
        ruledata::BrokenFixture{"no_legendary.json", "no \"legendary\" challenge"},
        ruledata::BrokenFixture{"no_invite.json", "no \"invite\" task"},
        ruledata::BrokenFixture{"bad_rarity.json", "\"rarity\" must be common, rare or legendary"},
        ruledata::BrokenFixture{"no_target.json",
                                "\"action_param1\" must be a target of 1 or more"},
        ruledata::BrokenFixture{"login_target.json",
                                "\"action_param1\" makes no sense for \"login\""},
        ruledata::BrokenFixture{"prefix_upper.json",
                                "\"action_param2\" must be lower-case letters"},
        ruledata::BrokenFixture{"special_character.json", "must name a character from 1 to 6"},
        ruledata::BrokenFixture{"special_no_opponent.json",
                                "\"action_param3\" must be the opponent's"},
        ruledata::BrokenFixture{"special_bad_rule.json", "opponent: \"minL\" is above \"maxL\""},
        ruledata::BrokenFixture{"font_size_text.json", "\"titleFontSize\" must be a number"},
        ruledata::BrokenFixture{"no_reward.json", "\"rewards\" must be 1 or more"},
        ruledata::BrokenFixture{"repeated_task.json", "repeats the task of an earlier definition"}),
    ruledata::fixtureName<ruledata::BrokenFixture>);

}  // namespace
