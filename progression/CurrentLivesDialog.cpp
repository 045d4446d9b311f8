/*
 * Shows each life as an empty heart with a bar gauge of the full heart on top, plus the time to
 * the next returning life. The gauges are built before the first refresh, which writes the game's
 * life percentages into them. A refresh then either closes the dialog, because the lives are all
 * available, or ends by setting the countdown text.
 */
#include "progression/CurrentLivesDialog.h"

#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "progression/LivesCountdown.h"

namespace {

constexpr const char* kTitle = "Your Current\nLives";
constexpr const char* kEmptyHeart = "lifex_empty.png";
constexpr const char* kFullHeart = "lifex_full.png";
constexpr float kFirstHeartX = 160;
constexpr float kHeartSpacing = 125;
constexpr float kHeartY = 715;

}  // namespace

CurrentLivesDialog* CurrentLivesDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new CurrentLivesDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool CurrentLivesDialog::build(engine::LayerColor* overlay) {
    if (!buildTop(overlay, kTitle)) return false;
    for (int i = 0; i < VGame::kLifeSlots; ++i) {
        // The hearts stand in a row at x = 160, 285, 410 and so on.
        const engine::Vec2 position(kFirstHeartX + kHeartSpacing * i, kHeartY);
        engine::Sprite* empty = engine::Sprite::createWithSpriteFrameName(kEmptyHeart);
        empty->setPosition(position);
        background_->addChild(empty);
        engine::ProgressBar* gauge =
            engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName(kFullHeart));
        gauge->setType(engine::ProgressBar::Type::BAR);
        // A midpoint on the left edge and a change along x only make the gauge fill from left to
        // right.
        gauge->setMidpoint(engine::Vec2(0, 0.5f));
        gauge->setBarChangeRate(engine::Vec2(1, 0));
        gauge->setPercentage(0);
        gauge->setPosition(position);
        background_->addChild(gauge);
        gauges_[i] = gauge;
    }
    buildVideoOffer();
    refresh();
    return true;
}

void CurrentLivesDialog::refresh() {
    const std::vector<int> levels = game_->getLivesPercentage();
    for (std::size_t i = 0; i < levels.size() && i < gauges_.size(); ++i) {
        gauges_[i]->setPercentage(static_cast<float>(levels[i]));
    }
    // This test has to come before the countdown, which dereferences the result of earliestReturn
    // without checking it. The same test is repeated after freeDue for the same reason.
    if (game_->getNoOfLivesAvailable() >= VGame::kLifeSlots) {
        closeByItself();
        return;
    }
    const std::int64_t now = VGame::getTimeInSecForLives();
    std::int64_t left = *LivesCountdown::earliestReturn(*game_) - now;
    if (left < -LivesCountdown::kOverdueSlack) {
        LivesCountdown::freeDue(*game_, now);
        if (game_->getNoOfLivesAvailable() >= VGame::kLifeSlots) {
            closeByItself();
            return;
        }
        left = *LivesCountdown::earliestReturn(*game_) - now;
    }
    if (LivesCountdown::isOutOfReach(left, game_->getLifePeriod())) {
        LivesCountdown::freeAll(*game_);
        closeByItself();
        return;
    }
    countdown_->setString(LivesCountdown::text(left));
}
