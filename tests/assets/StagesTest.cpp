/*
 * Checks the shipped stage files of every listed story, in normal and hard mode, and then runs the
 * same checks on broken fixtures. The check functions append problems to an Errors list instead of
 * failing at once, so one run reports all they find. checkStageFile checks each stage with
 * checkStage and compares it with earlier ones, checkHardIsHarder pairs the two modes, and
 * checkTutorialStages looks at the first story alone. The number of stories comes from the story
 * list, so a story added there is covered without a change here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

// Rules that change which words the player may type; the first stage's tutorial walks the player
// through a suggestion for the computer's fixed opening word, so none of them may apply there.
constexpr std::array<const char*, 11> kWordRules = {
    "minL",      "maxL",       "excludeLS", "notEndLS",      "strictEnd", "strictStartL",
    "startingL", "randStartL", "turns",     "excludeRandLS", "minTurns"};
// Stands in for a missing scoreToWin in both comparisons of targets: a stage without one that
// follows a target of 60 counts as 50 and is reported.
constexpr int kDefaultTarget = 50;
// The match tutorial that introduces opening lines runs on the first story's third stage.
constexpr int kFlavourTutorialStage = 3;

std::string stageFile(int story, bool hard) {
    return "game/story" + std::string(hard ? "_hard" : "") + std::to_string(story) + ".json";
}

void checkStage(const rapidjson::Value& stage, const std::string& where, Errors& errors) {
    if (!stage.IsObject()) {
        errors.push_back(where + ": must be an object");
        return;
    }
    ruledata::checkText(stage, "title", 20, where, errors);
    ruledata::checkText(stage, "info", 80, where, errors);
    ruledata::checkPictureName(stage, "icon", where, errors);
    ruledata::checkRuleObject(stage, where, errors, {"title", "info", "icon"});
}

// Eight valid stages that never get easier: the time per word never grows, and the target never
// falls between stages without a turn limit (a turn limit makes a lower target harder to reach).
void checkStageFile(const rapidjson::Value& stages, const std::string& where, Errors& errors) {
    if (!stages.IsArray() || stages.Size() != ruledata::kStagesPerStory) {
        errors.push_back(where + ": must be an array of " +
                         std::to_string(ruledata::kStagesPerStory) + " stages");
        return;
    }
    int lastTime = std::numeric_limits<int>::max();
    int lastTarget = 0;
    for (rapidjson::SizeType i = 0; i < stages.Size(); ++i) {
        const std::string at = where + " stage " + std::to_string(i + 1);
        checkStage(stages[i], at, errors);
        // checkStage has already reported this entry; skipping it leaves the last time and target
        // in place for the next stage.
        if (!stages[i].IsObject()) continue;
        const int time = ruledata::intMember(stages[i], "time", ruledata::kKeyboardDefaultTime);
        if (time > lastTime)
            errors.push_back(at + ": gives more time per word than the stage before");
        // Updated even after an error, so that one jump is reported once: times of 10, 12 and 12
        // give one problem, not two.
        lastTime = time;
        // A stage with turns is neither compared nor remembered: with targets 60, 30 (with turns)
        // and 50, the third stage is reported because 50 is compared with 60.
        if (stages[i].HasMember("turns")) continue;
        const int target = ruledata::intMember(stages[i], "scoreToWin", kDefaultTarget);
        if (target < lastTarget) errors.push_back(at + ": has a lower target than a stage before");
        lastTarget = target;
    }
}

// Both values must be arrays, because Size() is called on them at once. Stages are paired by
// position up to the end of the shorter list; a wrong count is left to checkStageFile. Equal
// values pass: against a normal target of 50, a hard 50 is accepted and 49 is reported.
void checkHardIsHarder(const rapidjson::Value& normal, const rapidjson::Value& hard,
                       const std::string& where, Errors& errors) {
    for (rapidjson::SizeType i = 0; i < normal.Size() && i < hard.Size(); ++i) {
        if (!normal[i].IsObject() || !hard[i].IsObject()) continue;
        const std::string at = where + " stage " + std::to_string(i + 1);
        const auto value = [&](const rapidjson::Value& stage, const char* member, int absent) {
            return ruledata::intMember(stage, member, absent);
        };
        if (value(hard[i], "scoreToWin", kDefaultTarget) <
            value(normal[i], "scoreToWin", kDefaultTarget)) {
            errors.push_back(at + ": hard mode has a lower target than normal mode");
        }
        if (value(hard[i], "time", ruledata::kKeyboardDefaultTime) >
            value(normal[i], "time", ruledata::kKeyboardDefaultTime)) {
            errors.push_back(at + ": hard mode gives more time than normal mode");
        }
    }
}

void checkTutorialStages(const rapidjson::Value& firstStory, Errors& errors) {
    // The type test comes first because Size() may only be asked of an array. The length test
    // keeps both indexes used below, 0 and 2, in range.
    if (!firstStory.IsArray() || firstStory.Size() < kFlavourTutorialStage) return;
    for (const char* rule : kWordRules) {
        if (firstStory[0].IsObject() && firstStory[0].HasMember(rule)) {
            errors.push_back(std::string("story 1 stage 1: the tutorial stage may not set \"") +
                             rule + "\"");
        }
    }
    const auto& flavourStage = firstStory[kFlavourTutorialStage - 1];
    if (!flavourStage.IsObject() || !flavourStage.HasMember("flavourText")) {
        errors.push_back("story 1 stage 3: needs opening lines for the match tutorial");
    }
}

// Load errors are dropped here: a list that is not an array counts as 0 stories, and the caller's
// assertion on the count then fails.
int shippedStoryCount() {
    Errors errors;
    rapidjson::Document stories;
    ruledata::loadJson(ruledata::assetPath("game/stories.json"), stories, errors);
    return stories.IsArray() ? static_cast<int>(stories.Size()) : 0;
}

TEST(Stages, EveryStoryHasValidStagesInBothModes) {
    const int stories = shippedStoryCount();
    // Without this, a count of 0 would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_GT(stories, 0);
    Errors errors;
    for (int story = 1; story <= stories; ++story) {
        rapidjson::Document normal;
        rapidjson::Document hard;
        const std::string normalName = stageFile(story, false);
        const std::string hardName = stageFile(story, true);
        if (ruledata::loadJson(ruledata::assetPath(normalName), normal, errors)) {
            checkStageFile(normal, normalName, errors);
        }
        if (ruledata::loadJson(ruledata::assetPath(hardName), hard, errors)) {
            checkStageFile(hard, hardName, errors);
        }
        // A new rapidjson document is null, so a file that could not be opened leaves no array
        // here and the comparison, which needs two arrays, is skipped.
        if (normal.IsArray() && hard.IsArray()) checkHardIsHarder(normal, hard, hardName, errors);
        if (story == 1) checkTutorialStages(normal, errors);
    }
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

// Adapts a check with three arguments to the callback checkFile takes, giving the bare fixture
// name as the place for its messages.
Errors checkFixture(const std::string& name,
                    void (*check)(const rapidjson::Value&, const std::string&, Errors&)) {
    return ruledata::checkFile(
        ruledata::fixturePath("stages/" + name),
        [&](const rapidjson::Value& doc, Errors& errors) { check(doc, name, errors); });
}

struct BrokenStages {
    const char* fixture;
    // Part of the row because the fixtures come in two shapes: checkStageFile reads a whole array
    // of stages, checkStage a single stage object.
    void (*check)(const rapidjson::Value&, const std::string&, Errors&);
    const char* message;
};

class BrokenStageData : public testing::TestWithParam<BrokenStages> {};

TEST_P(BrokenStageData, IsReported) {
    EXPECT_THAT(checkFixture(GetParam().fixture, GetParam().check),
                Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenStageData,
    testing::Values(
        BrokenStages{"seven_stages.json", checkStageFile, "must be an array of 8 stages"},
        BrokenStages{"easier_target.json", checkStageFile, "lower target than a stage before"},
        BrokenStages{"more_time.json", checkStageFile, "more time per word than the stage before"},
        BrokenStages{"no_title.json", checkStage, "\"title\" must be a text"},
        BrokenStages{"icon_folder.json", checkStage, "\"icon\" must be a plain .png file name"},
        BrokenStages{"bad_rule.json", checkStage, "\"minL\" is above \"maxL\""}),
    ruledata::fixtureName<BrokenStages>);

TEST(Stages, HardModeEasierThanNormalIsReported) {
    Errors errors;
    rapidjson::Document normal;
    rapidjson::Document hard;
    // Loading is asserted, not just expected, because checkHardIsHarder reads both documents
    // without first testing that they are arrays.
    ASSERT_TRUE(ruledata::loadJson(ruledata::fixturePath("stages/normal.json"), normal, errors));
    ASSERT_TRUE(ruledata::loadJson(ruledata::fixturePath("stages/hard_easier.json"), hard, errors));
    checkHardIsHarder(normal, hard, "hard", errors);
    EXPECT_THAT(errors, Contains(HasSubstr("stage 2: hard mode has a lower target")));
    EXPECT_THAT(errors, Contains(HasSubstr("stage 3: hard mode gives more time")));
}

TEST(Stages, TutorialStagesWithoutTheirNeedsAreReported) {
    Errors errors;
    rapidjson::Document story;
    ASSERT_TRUE(
        ruledata::loadJson(ruledata::fixturePath("stages/tutorial_broken.json"), story, errors));
    // One fixture breaks both tutorial rules, so a single call has to report both: the first
    // problem must not end the check.
    checkTutorialStages(story, errors);
    EXPECT_THAT(errors, Contains(HasSubstr("the tutorial stage may not set \"minL\"")));
    EXPECT_THAT(errors, Contains(HasSubstr("needs opening lines for the match tutorial")));
}

}  // namespace
