#include "progression/ChallengeCompletedDialog.h"

#include <algorithm>
#include <string>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "progression/ChallengeDefinition.h"
#include "progression/DailyChallenge.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
constexpr float kHeadingSize = 86;
constexpr float kHeadingMaxWidth = 600;
const engine::Vec2 kHeadingPosition(410, 874.8f);
constexpr const char* kIconFolder = "dailychallenges/";
const engine::Vec2 kIconPosition(410, 615.6f);
constexpr float kTitleScale = 1.35f;
const engine::Vec2 kTitlePosition(410, 410.4f);
constexpr const char* kRewardPicture = "reward_layout.png";
const engine::Vec2 kRewardPosition(410, 280.8f);
constexpr float kRewardSize = 30;
constexpr const char* kAwesomePicture = "awesome_button.png";
const engine::Vec2 kAwesomePosition(410, 151.2f);
const engine::Color3B kTextColor(0, 0, 0);

// The stars animation of a rarity; its name is also what the completion report carries.
const char* starsFor(const std::string& rarity) {
    if (rarity == DailyChallenge::kLegendary) return "win_stars3";
    if (rarity == DailyChallenge::kRare) return "win_stars2";
    return "win_stars1";
}

VLabel* addText(engine::Node* parent, const std::string& text, float size, bool bold,
                const engine::Vec2& position) {
    VLabel* label = VLabel::create(text, size, bold);
    label->setColor(kTextColor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace

ChallengeCompletedDialog* ChallengeCompletedDialog::createDialog(engine::LayerColor* overlay,
                                                                 int index) {
    auto* dialog = new ChallengeCompletedDialog();
    return builtOrNull(dialog, dialog->build(overlay, index));
}

bool ChallengeCompletedDialog::build(engine::LayerColor* overlay, int index) {
    if (!initWithOverlay(overlay)) return false;
    index_ = index;
    const ChallengeDefinition definition = DailyChallenge::getDefinition(index);

    PCTrackEvent(kCompletedReport,
                 JsonText::object({{"value", starsFor(definition.rarity)}}).c_str());
    const std::vector<int> active = DailyChallenge::getActiveChallenges();
    if (!active.empty() &&
        std::all_of(active.begin(), active.end(), DailyChallenge::isChallengeCompleted)) {
        PCTrackEvent(kAllCompletedReport, "");
        PCScheduleDailyChallengeExpirePush(kCancelReminder);
    }

    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* heading = addText(background_, kHeading, kHeadingSize, true, kHeadingPosition);
    const float width = heading->getContentSize().width;
    if (width > kHeadingMaxWidth) heading->setScale(kHeadingMaxWidth / width);
    if (!definition.icon.empty()) {
        engine::Sprite* icon = engine::Sprite::create(kIconFolder + definition.icon);
        icon->setPosition(kIconPosition);
        background_->addChild(icon);
    }
    addText(background_, definition.title, definition.titleFontSize * kTitleScale, true,
            kTitlePosition);
    engine::Sprite* reward = engine::Sprite::create(kRewardPicture);
    reward->setPosition(kRewardPosition);
    background_->addChild(reward);
    const engine::Size rewardSize = reward->getContentSize();
    addText(reward, "Rewards " + std::to_string(definition.rewards) + " AutoCompletes", kRewardSize,
            false, engine::Vec2(rewardSize.width / 2, rewardSize.height / 2));

    game_->updateHints(true, definition.rewards);
    addButton(kAwesomePicture, kAwesomePosition, kAwesomeTag);
    return true;
}

void ChallengeCompletedDialog::onClick(engine::Node* node) {
    if (node->getTag() == kCloseTag || node->getTag() == kAwesomeTag) hide();
}

void ChallengeCompletedDialog::onDialogDidHide() {
    game_->sendCustomEvent(events::EVENT_CHECK_CHALLENGE_COMPLETE);
}
