// What the results screen does when a match hands over to it: it saves the match's new words
// while the match's word engine still exists, clears the flag of the match kind that was in
// progress (stored at once), and shows who won and the way on.
#include <string>

#include "core/GameKeys.h"
#include "core/MatchKeys.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "progression/GameCompletedScene.h"
#include "tests/match/WordFixture.h"

namespace {

using engine::Value;

struct HandOverCase {
    const char* name;
    int gameType;
    const char* cleared;
    const char* kept;
    const char* positive;
};

class ResultsHandOver : public wordtest::WordFixture,
                        public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(ResultsHandOver, SavesTheWordsAndClearsTheMatchFlag) {
    const HandOverCase& c = GetParam();
    writeNewWords({"old"});
    WordHelper* words = freshEngine();
    words->calculatePoints("cat", true);
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::SP_STARTED, true);
    store->setBoolForKey(keys::MP_STARTED, true);
    store->flush();

    const engine::ValueMap map = {{matchkeys::GAME_TYPE, Value(c.gameType)}};
    engine::Scene* scene = GameCompletedScene::createScene(map, 12, 4, true, true);
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(wordtest::readText(path(VGame::kNewWordsFile)), R"(["old","cat"])");
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(store->pendingChanges(), 0u) << "the flag must already be in storage";
    EXPECT_FALSE(store->getBoolForKey(c.cleared, true));
    EXPECT_TRUE(store->getBoolForKey(c.kept, false));

    const auto* screen = dynamic_cast<const GameCompletedScene*>(scene->getChildren().front());
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getChildByName(GameCompletedScene::kBannerName), nullptr);
    EXPECT_EQ(screen->getPositiveLabel(), c.positive);
}

const HandOverCase kCases[] = {
    {"SinglePlayer", 1, keys::SP_STARTED, keys::MP_STARTED, "Continue"},
    {"Online", 2, keys::MP_STARTED, keys::SP_STARTED, "Rematch"},
};

INSTANTIATE_TEST_SUITE_P(Matches, ResultsHandOver, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
