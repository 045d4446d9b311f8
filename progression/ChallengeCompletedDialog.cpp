/*
 * Builds the whole celebration in one pass: the reports go out first, then the artwork is added
 * from back to front, with the reward granted on the way. Elements that pop in start at scale 0
 * and run their own sequence at once, so their waits all count from the build and the pops overlap
 * instead of following one another. Both buttons do no more than hide the dialog, and the event
 * that lets the next queued challenge appear is posted from onDialogDidHide.
 */
#include "progression/ChallengeCompletedDialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "progression/ChallengeDefinition.h"
#include "progression/DailyChallenge.h"
#include "progression/RewardText.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
constexpr float kHeadingSize = 86;
constexpr float kHeadingMaxWidth = 600;
const engine::Vec2 kHeadingPosition(410, 874.8f);
constexpr const char* kIconFolder = "dailychallenges/";
const engine::Vec2 kIconPosition(410, 615.6f);
constexpr float kIconScale = 1.6f;
constexpr float kTitleScale = 1.35f;
const engine::Vec2 kTitlePosition(410, 410.4f);
constexpr const char* kRewardPicture = "reward_layout.png";
const engine::Vec2 kRewardPosition(410, 280.8f);
constexpr float kRewardSize = 30;
constexpr const char* kAwesomePicture = "awesome_button.png";
const engine::Vec2 kAwesomePosition(410, 151.2f);
const engine::Color3B kTextColor(0, 0, 0);

constexpr const char* kLegendaryStars = "win_stars3";
constexpr const char* kRareStars = "win_stars2";
constexpr const char* kCommonStars = "win_stars1";
constexpr const char* kAnimationFolder = "anim/";
constexpr const char* kAnimationName = "animation";
const engine::Vec2 kStarsPosition(410, 530);
constexpr float kStarsScale = 0.5f;
constexpr int kLightningFrames = 15;
constexpr float kLightningFrameDelay = 0.1f;
constexpr unsigned kLightningLoops = 100;

// The entrance: each element grows past its size, shrinks below it and settles, after its wait.
constexpr std::array<float, 3> kPopFactors = {1.2f, 0.9f, 1.0f};
// One pop lasts 0.36 seconds while the waits below are 0.06 apart, so several elements move at
// once; the button, last to start, settles at 0.34 + 0.36 = 0.7 seconds.
constexpr std::array<float, 3> kPopTimes = {0.2f, 0.1f, 0.06f};
// These are absolute scales, not factors: kPopFactors on a final 1.6 would overshoot to 1.92,
// while the picture grows only to 1.7. The last entry must stay the icon's resting scale.
constexpr std::array<float, 3> kIconPopScales = {1.7f, 1.5f, kIconScale};
constexpr float kHeadingWait = 0.1f;
constexpr float kIconWait = 0.16f;
constexpr float kTitleWait = 0.22f;
constexpr float kRewardWait = 0.28f;
constexpr float kAwesomeWait = 0.34f;
// After its pop-in the button waits, then wiggles.
constexpr float kWiggleWait = 0.1f;
struct Turn {
    float seconds;
    float degrees;
};
// Each turn is relative to the one before, so the angles must add up to 0 or the button stays
// tilted. It passes through 5, -5 and 5 degrees and ends upright after 0.3 seconds.
constexpr std::array<Turn, 4> kWiggle = {{{0.05f, 5}, {0.1f, -10}, {0.1f, 10}, {0.05f, -5}}};

VLabel* addText(engine::Node* parent, const std::string& text, float size, bool bold,
                const engine::Vec2& position) {
    VLabel* label = VLabel::create(text, size, bold);
    label->setColor(kTextColor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// Starts the node at scale 0 and pops it in to the given scales after the wait.
engine::FiniteTimeAction* popIn(engine::Node* node, float wait,
                                const std::array<float, 3>& scales) {
    // Set at once and not by the sequence, or the node would show at full size during its wait.
    node->setScale(0);
    return engine::Sequence::create(engine::DelayTime::create(wait),
                                    engine::ScaleTo::create(kPopTimes[0], scales[0]),
                                    engine::ScaleTo::create(kPopTimes[1], scales[1]),
                                    engine::ScaleTo::create(kPopTimes[2], scales[2]));
}

std::array<float, 3> popScales(float finalScale) {
    return {kPopFactors[0] * finalScale, kPopFactors[1] * finalScale, kPopFactors[2] * finalScale};
}

}  // namespace

// Any rarity but the two tested, an empty one included, gets the common stars, so a damaged
// definition still has an animation to play and a name to report.
const char* ChallengeCompletedDialog::starsFor(const std::string& rarity) {
    if (rarity == DailyChallenge::kLegendary) return kLegendaryStars;
    if (rarity == DailyChallenge::kRare) return kRareStars;
    return kCommonStars;
}

ChallengeCompletedDialog* ChallengeCompletedDialog::createDialog(engine::LayerColor* overlay,
                                                                 int index) {
    auto* dialog = new ChallengeCompletedDialog();
    return builtOrNull(dialog, dialog->build(overlay, index));
}

bool ChallengeCompletedDialog::build(engine::LayerColor* overlay, int index) {
    // Comes before the reports and the grant, so a dialog that can't be set up leaves the reward
    // due.
    if (!initWithOverlay(overlay)) return false;
    index_ = index;
    const ChallengeDefinition definition = DailyChallenge::getDefinition(index);
    const std::string stars = starsFor(definition.rarity);

    PCTrackEvent(kCompletedReport, JsonText::object({{"value", stars}}).c_str());
    const std::vector<int> active = DailyChallenge::getActiveChallenges();
    // The check for an empty set is needed because all_of is true for an empty range, which would
    // report every challenge completed when none is active.
    if (!active.empty() &&
        std::all_of(active.begin(), active.end(), DailyChallenge::isChallengeCompleted)) {
        PCTrackEvent(kAllCompletedReport, "");
        PCScheduleDailyChallengeExpirePush(kCancelReminder);
    }

    addStars(stars);
    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* heading = addText(background_, kHeading, kHeadingSize, true, kHeadingPosition);
    const float width = heading->getContentSize().width;
    // Long headings are shrunk to fit, short ones are never enlarged: a width of 750 gives 600 /
    // 750 = 0.8. The result has to go through popScales, since the pop's last step decides the
    // size that stays.
    const float headingScale = width > kHeadingMaxWidth ? kHeadingMaxWidth / width : 1.0f;
    heading->runAction(popIn(heading, kHeadingWait, popScales(headingScale)));
    // Without a picture name the path would be the bare folder, so such a definition gets a dialog
    // with no picture.
    if (!definition.icon.empty()) {
        engine::Sprite* icon = engine::Sprite::create(kIconFolder + definition.icon);
        icon->setPosition(kIconPosition);
        icon->runAction(popIn(icon, kIconWait, kIconPopScales));
        background_->addChild(icon);
    }
    VLabel* title = addText(background_, definition.title, definition.titleFontSize * kTitleScale,
                            true, kTitlePosition);
    title->runAction(popIn(title, kTitleWait, popScales(1)));
    engine::Sprite* reward = engine::Sprite::createWithSpriteFrameName(kRewardPicture);
    reward->setPosition(kRewardPosition);
    reward->runAction(popIn(reward, kRewardWait, popScales(1)));
    background_->addChild(reward);
    VLabel* rewardText = RewardText::create(definition.rewards, kRewardSize);
    const engine::Size rewardSize = reward->getContentSize();
    // The text is a child of the reward picture, so it pops in with it and needs no action of its
    // own. Its place is in the picture's unscaled space, which the scale of 0 does not alter.
    rewardText->setPosition(rewardSize.width / 2, rewardSize.height / 2);
    reward->addChild(rewardText);

    // Granted while building and not on a tap, so it makes no difference which button or key ends
    // the dialog. The answer of takeRewardDue is the only guard against granting twice.
    if (DailyChallenge::takeRewardDue(index)) game_->updateHints(true, definition.rewards);

    engine::Sprite* awesome = addButton(kAwesomePicture, kAwesomePosition, kAwesomeTag);
    // Pop, pause and wiggle form one sequence because the turns must follow the pop: they start at
    // 0.7 + 0.1 = 0.8 seconds and end at 1.1.
    std::vector<engine::FiniteTimeAction*> entrance = {popIn(awesome, kAwesomeWait, popScales(1)),
                                                       engine::DelayTime::create(kWiggleWait)};
    for (const Turn& turn : kWiggle) {
        entrance.push_back(engine::RotateBy::create(turn.seconds, turn.degrees));
    }
    awesome->runAction(engine::Sequence::create(entrance));
    return true;
}

// The name from starsFor doubles as the folder name, so "win_stars3" loads from "anim/win_stars3".
// A renamed constant therefore needs a renamed folder, and also changes the completion report.
void ChallengeCompletedDialog::addStars(const std::string& stars) {
    const std::string folder = kAnimationFolder + stars;
    auto* animation = engine::SkeletonNode::createWithFile(folder + "/skeleton.json",
                                                           folder + "/skeleton.atlas", kStarsScale);
    animation->setName(kStarsName);
    animation->setPosition(kStarsPosition);
    animation->setAnimation(0, kAnimationName, false);
    background_->addChild(animation);
    if (stars != kLegendaryStars) return;

    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Picture numbers start at 1, hence the inclusive end. One run of 15 frames takes 1.5 seconds,
    // and 100 loops last 150 seconds.
    for (int i = 1; i <= kLightningFrames; ++i) {
        frames.push_back(cache->getSpriteFrameByName("lightning_" + std::to_string(i) + ".png"));
    }
    engine::Sprite* lightning = engine::Sprite::createWithSpriteFrameName(
        "lightning_" + std::to_string(kLightningFrames) + ".png");
    lightning->setName(kLightningName);
    lightning->setPosition(kStarsPosition);
    lightning->runAction(engine::Animate::create(
        engine::Animation::create(frames, kLightningFrameDelay, kLightningLoops)));
    background_->addChild(lightning);
}

// The close button and "awesome" do the same, as nothing is left to claim by the time either can
// be tapped.
void ChallengeCompletedDialog::onClick(engine::Node* node) {
    if (node->getTag() == kCloseTag || node->getTag() == kAwesomeTag) hide();
}

// Posting here and not in onClick covers the back key too, and keeps the next dialog from being
// asked for while this one is still leaving.
void ChallengeCompletedDialog::onDialogDidHide() {
    game_->sendCustomEvent(events::EVENT_CHECK_CHALLENGE_COMPLETE);
}
