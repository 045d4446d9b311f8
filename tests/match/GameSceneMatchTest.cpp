// Whole matches on the frame clock: the player types through the keyboard, the computer or a
// relayed online opponent answers, and the match ends by its rules with the scores the results
// screen gets.
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

using GameSceneMatch = GameSceneFixture;

TEST_F(GameSceneMatch, PlayerTypesToTheTargetAndWins) {
    start(singlePlayerMap(12, 60));
    for (int turn = 0; turn < 6 && results_.empty(); ++turn) playWord(4);
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(results_[0].won);
    EXPECT_GE(results_[0].playerScore, 12);
    EXPECT_EQ(results_[0].playerScore, scene_->getPlayerScore());
}

}  // namespace
}  // namespace scenetest
