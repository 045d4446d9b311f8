// The match screen as the player sees it: the new-word bonus reads beside a word's points, and no
// word of a long match is cut by its panel's top edge.
#include <algorithm>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "match/GameSceneLayout.h"
#include "tests/match/GameSceneFixture.h"
#include "tests/match/InkBox.h"

namespace scenetest {
namespace {

using GameSceneLayout = GameSceneFixture;

// The bonus mark's text stands at least this part as tall as the points beside it.
constexpr float kBonusToPointsText = 0.5f;
constexpr float kTolerance = 0.5f;

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

TEST_F(GameSceneLayout, TheNewWordBonusReadsBesideTheWordsPoints) {
    start(singlePlayerMap(60, 60));
    ASSERT_FALSE(playWord(4).empty());
    ASSERT_FALSE(scene_->getPlayerBubbles().empty());
    const engine::NineSliceSprite* bubble = scene_->getPlayerBubbles().back().get();
    const auto* bonus =
        dynamic_cast<const engine::Sprite*>(bubble->getChildByName(GameScene::kBubbleBonusName));
    const auto* points =
        dynamic_cast<const engine::Label*>(bubble->getChildByName(GameScene::kBubblePointsName));
    ASSERT_NE(bonus, nullptr) << "a first word earns the bonus";
    ASSERT_NE(points, nullptr);

    // Both stand on the bubble, so their heights compare in its points.
    const float bonusText =
        layouttest::pictureInk(bonus, gamescenelayout::kBonusPicture).size.height *
        bonus->getScaleY();
    const float pointsText = layouttest::labelInk(points).size.height * points->getScaleY();
    ASSERT_GT(pointsText, 0);
    EXPECT_GE(bonusText, kBonusToPointsText * pointsText)
        << "the bonus text is " << bonusText << " points tall, the points " << pointsText;
}

// The bubbles a side's view shows at rest, at the start of the player's turns of a long match:
// each lies whole below the view's top edge, which lies inside the panel; an older one has left
// the view whole.
TEST_F(GameSceneLayout, NoWordOfALongMatchIsCutByItsPanelsTopEdge) {
    ValueMap map = singlePlayerMap(500, 500);
    map[matchkeys::RULE_MIN_B_L] = 4;
    map[matchkeys::RULE_MAX_B_L] = 4;
    start(map);
    constexpr int kTurns = 8;
    int hidden = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn + 1));
        ASSERT_FALSE(playWord(4).empty());
        ASSERT_TRUE(waitForPlayersTurn());
        for (const bool player : {true, false}) {
            SCOPED_TRACE(player ? "player's side" : "opponent's side");
            const auto& bubbles =
                player ? scene_->getPlayerBubbles() : scene_->getOpponentBubbles();
            const engine::Node* panel =
                player ? scene_->getPlayerPanel() : scene_->getOpponentPanel();
            ASSERT_FALSE(bubbles.empty());
            const auto* view =
                dynamic_cast<const engine::ScrollView*>(bubbles.front()->getParent()->getParent());
            ASSERT_NE(view, nullptr);
            const float viewTop = worldBox(view).getMaxY();
            EXPECT_LE(viewTop, worldBox(panel).getMaxY() + kTolerance);
            for (const auto& bubble : bubbles) {
                const engine::Rect box = worldBox(bubble.get());
                if (box.getMinY() >= viewTop - kTolerance) {
                    ++hidden;
                    continue;
                }
                EXPECT_LE(box.getMaxY(), viewTop + kTolerance)
                    << "a bubble from " << box.getMinY() << " to " << box.getMaxY()
                    << " is cut at the view's top " << viewTop;
            }
        }
    }
    EXPECT_GT(hidden, 0) << "the match was long enough for words to leave the view";
}

}  // namespace
}  // namespace scenetest
