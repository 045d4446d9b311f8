// The match parameter map the runners build for a story stage, as the stage list builds it: the
// character comes with its picture, so the match screen shows who is playing instead of a blank
// disc, and each character's stand-in picture tells it apart from the others.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "app/play/MatchAutoPlayer.h"
#include "app/start/GameStart.h"
#include "core/MatchKeys.h"
#include "engine/ui/MediaCatalog.h"
#include "tests/harness/Harness.h"

namespace {

constexpr int kStage = 3;

TEST(StoryStageMap, EveryStorysCharacterComesWithAPictureOfItsOwn) {
    engine::testing::Harness harness;
    GameStart::addAssetSearchPaths();
    const int stories = MatchAutoPlayer::storyCount();
    ASSERT_GT(stories, 0);
    std::set<std::tuple<int, int, int>> colours;
    std::set<std::string> labels;
    for (int story = 1; story <= stories; ++story) {
        SCOPED_TRACE("story " + std::to_string(story));
        engine::ValueMap map = MatchAutoPlayer::storyStageMap(story, kStage);
        ASSERT_FALSE(map.empty());
        const std::string picture =
            engine::valueForKey(map, matchkeys::GAME_OPPONENT_AVATAR).asString();
        EXPECT_EQ(picture.rfind("icons/", 0), 0u) << picture;
        EXPECT_EQ(engine::valueForKey(map, matchkeys::GAME_OPPONENT_XP).asInt(), 3 * kStage);
        auto& catalog = engine::MediaCatalog::getInstance();
        ASSERT_TRUE(catalog.hasPicture(picture)) << picture;
        const engine::MediaEntry& entry = catalog.picture(picture);
        colours.insert({entry.color.r, entry.color.g, entry.color.b});
        labels.insert(entry.label);
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(stories)) << "each its own colour";
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(stories)) << "each its own name";
}

}  // namespace
