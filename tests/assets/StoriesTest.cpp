/*
 * Checks the shipped story list and proves the check on broken lists. checkStories does the work
 * on a parsed document, and checkStoriesFile runs it through ruledata::checkFile, so that load
 * failures arrive in the same Errors list as rule failures. The order of the list matters, since a
 * story's position decides which character its id must name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

// One row per story, each naming its character the way the story list picks the skeleton.
void checkStories(const rapidjson::Value& stories, Errors& errors) {
    // The type test must come first, as Empty() and Size() need an array. The upper bound also
    // keeps kCharactersSpine[i] in range further down.
    if (!stories.IsArray() || stories.Empty() ||
        stories.Size() > ruledata::kCharactersSpine.size()) {
        errors.push_back("stories: must be an array of 1 to " +
                         std::to_string(ruledata::kCharactersSpine.size()) + " stories");
        return;
    }
    std::set<std::string> titles;
    for (rapidjson::SizeType i = 0; i < stories.Size(); ++i) {
        const auto& story = stories[i];
        const std::string where = "story " + std::to_string(i + 1);
        if (!story.IsObject()) {
            errors.push_back(where + ": must be an object");
            continue;
        }
        ruledata::checkText(story, "id", 20, where, errors);
        ruledata::checkText(story, "title", 18, where, errors);
        ruledata::checkText(story, "info", 70, where, errors);
        ruledata::checkPictureName(story, "icon", where, errors);
        // A missing or non-text id is left to checkText above, so this adds a problem only for a
        // text that names the wrong character for its position.
        if (story.HasMember("id") && story["id"].IsString() &&
            story["id"].GetString() != ruledata::kCharactersSpine[i]) {
            errors.push_back(where + ": \"id\" must name its character \"" +
                             std::string(ruledata::kCharactersSpine[i]) + "\"");
        }
        // insert() gives false when the title is already in the set, so the first use passes and
        // each later one is reported: three equal titles give two problems.
        if (story.HasMember("title") && story["title"].IsString() &&
            !titles.insert(story["title"].GetString()).second) {
            errors.push_back(where + ": \"title\" repeats an earlier story's");
        }
    }
}

Errors checkStoriesFile(const std::string& path) {
    return ruledata::checkFile(path, checkStories);
}

TEST(Stories, ShippedListIsValid) {
    const Errors errors = checkStoriesFile(ruledata::assetPath("game/stories.json"));
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

// checkStories accepts any length from 1 to 10, so a story lost from the end of the list would
// pass there; the exact count here catches it and has to change with the list.
TEST(Stories, ShipsOneStoryPerCharacterWithVoiceLines) {
    Errors errors;
    rapidjson::Document stories;
    ASSERT_TRUE(ruledata::loadJson(ruledata::assetPath("game/stories.json"), stories, errors));
    EXPECT_EQ(stories.Size(), 9u);
}

class BrokenStoryList : public testing::TestWithParam<ruledata::BrokenFixture> {};

TEST_P(BrokenStoryList, IsReported) {
    const std::string path = ruledata::fixturePath(std::string("stories/") + GetParam().fixture);
    EXPECT_THAT(checkStoriesFile(path), Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenStoryList,
    testing::Values(
        ruledata::BrokenFixture{"not_json.json", "not JSON"},
        ruledata::BrokenFixture{"missing.json", "cannot be read"},
        ruledata::BrokenFixture{"eleven_stories.json", "must be an array of 1 to 10 stories"},
        ruledata::BrokenFixture{"wrong_character.json", "\"id\" must name its character \"duzo\""},
        ruledata::BrokenFixture{"missing_info.json", "\"info\" must be a text"},
        ruledata::BrokenFixture{"icon_path.json", "\"icon\" must be a plain .png file name"},
        ruledata::BrokenFixture{"long_title.json", "\"title\" is longer than 18"},
        ruledata::BrokenFixture{"same_title.json", "\"title\" repeats an earlier story's"}),
    ruledata::fixtureName<ruledata::BrokenFixture>);

}  // namespace
