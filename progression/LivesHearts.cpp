/*
 * Draws a row of hearts as named children of a node the caller owns, so that a later call can find
 * and replace them. draw swaps each heart for a new one with the level of the moment, while
 * addTouchArea adds its area once and hands it back for the caller to tag and register. No state
 * is kept here; the names on the parent are the only memory between calls.
 */
#include "progression/LivesHearts.h"

#include "core/VGame.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kEmptyHeart = "life_empty.png";
constexpr const char* kFullHeart = "life_full.png";
constexpr float kFirstHeartX = 260;
constexpr float kHeartSpacing = 70;
constexpr float kTouchWidth = 360;
constexpr float kTouchHeight = 90;
// The heart centres run from 260 to 540 in steps of 70, so their middle is 400; a width of 360
// then covers x from 220 to 580.
constexpr float kTouchCentreX = 400;
constexpr float kFull = 100;

}  // namespace

bool LivesHearts::draw(engine::Node* parent, float y, const std::vector<int>& levels) {
    if (levels.size() != VGame::kLifeSlots) return false;
    for (int i = 0; i < VGame::kLifeSlots; ++i) {
        if (engine::Node* old = parent->getChildByName(heartName(i))) {
            parent->removeChild(old, true);
        }
        engine::Sprite* heart = engine::Sprite::createWithSpriteFrameName(kEmptyHeart);
        heart->setName(heartName(i));
        heart->setPosition(kFirstHeartX + kHeartSpacing * i, y);
        engine::ProgressBar* bar =
            engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName(kFullHeart));
        bar->setType(engine::ProgressBar::Type::BAR);
        // The bar is anchored at its left edge and changes in width only, so a level of 40 shows
        // the left 40% of the full heart.
        bar->setMidpoint(engine::Vec2(0, 0.5f));
        bar->setBarChangeRate(engine::Vec2(1, 0));
        // A negative level stands for a full heart; other values are used as the percentage.
        bar->setPercentage(levels[i] < 0 ? kFull : static_cast<float>(levels[i]));
        const engine::Size size = heart->getContentSize();
        bar->setPosition(size.width / 2, size.height / 2);
        heart->addChild(bar);
        parent->addChild(heart);
    }
    return true;
}

engine::Node* LivesHearts::addTouchArea(engine::Node* parent, float y) {
    if (parent->getChildByName(kTouchName)) return nullptr;
    engine::Node* area = engine::Node::create();
    area->setName(kTouchName);
    area->setContentSize(engine::Size(kTouchWidth, kTouchHeight));
    area->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    area->setPosition(kTouchCentreX, y);
    parent->addChild(area);
    return area;
}
