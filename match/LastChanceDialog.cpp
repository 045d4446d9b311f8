/*
 * Offers the losing player one more turn in return for a video. The dialog stays open while the
 * video runs, and closes either on a refusal or on the completion event of its own video. Both
 * ways meet in onDialogDidHide, where taken_ decides whether the timer starts again or the match
 * goes on to its result.
 */
#include "match/LastChanceDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/DialogParts.h"

namespace {

constexpr float kHeight = 1100;
const engine::Vec2 kClosePosition(730, 1020);
const engine::Vec2 kTitlePosition(410, 930);
constexpr float kTitleSize = 86;
constexpr float kTitleLineSpacing = -16;
constexpr const char* kFacePicture = "1f62c.png";
const engine::Vec2 kFacePosition(410, 720);
constexpr float kTextSize = 54;
const engine::Vec2 kTextPosition(410, 500);
constexpr const char* kWatchVideoPicture = "d_watch_video.png";
const engine::Vec2 kWatchVideoPosition(410, 320);
constexpr float kWatchVideoTextSize = 40;
const engine::Color3B kWatchVideoTextColor(0, 0, 0);
constexpr const char* kDeclinePicture = "d_lose_a_life.png";
const engine::Vec2 kDeclinePosition(410, 160);

}  // namespace

LastChanceDialog* LastChanceDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new LastChanceDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool LastChanceDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(engine::Size(kBackgroundWidth, kHeight));
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    dialogparts::addText(background_, "Last Chance!", kTitleSize, true, kTitlePosition)
        ->setLineSpacing(kTitleLineSpacing);
    engine::Sprite* face = engine::Sprite::create(kFacePicture);
    face->setPosition(kFacePosition);
    background_->addChild(face);
    dialogparts::addText(background_, "Watch a video ad to be\ngranted one final turn?", kTextSize,
                         false, kTextPosition);
    engine::Sprite* watch = dialogparts::addPicture(background_, buttons_, kWatchVideoPicture,
                                                    kWatchVideoTag, kWatchVideoPosition);
    VLabel* watchText = VLabel::create("Watch Video Ad", kWatchVideoTextSize, true);
    watchText->setColor(kWatchVideoTextColor);
    // The label is a child of the picture, so half the picture's content size centres it whatever
    // the picture's dimensions.
    watchText->setPosition(watch->getContentSize().width / 2, watch->getContentSize().height / 2);
    watch->addChild(watchText);
    dialogparts::addPicture(background_, buttons_, kDeclinePicture, kDeclineTag, kDeclinePosition);
    return true;
}

void LastChanceDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case dialogparts::kCloseTag:
        case kDeclineTag:
            // taken_ is still false here, so closing and declining both end as a skipped last
            // chance.
            hide();
            break;
        case kWatchVideoTag:
            // The dialog is not hidden here: hiding before the video completes would report the
            // chance as skipped.
            PCWatchRewardVideo(kVideoTrigger, kVideoPlacement);
            break;
        default:
            break;
    }
}

void LastChanceDialog::onNewCustomEvent(std::string name) {
    if (name != events::EVENT_VIDEO_COMPLETED) return;
    // The completion event does not say which video ended, so the stored trigger is compared. A
    // video started elsewhere, or an empty default that differs from the trigger, leaves the
    // dialog open.
    if (engine::UserDefault::getInstance()->getStringForKey(keys::VIDEO_TRIGGERED_BY, "") !=
        kVideoTrigger) {
        return;
    }
    // Set before hide(), since onDialogDidHide reads it to pick the event.
    taken_ = true;
    hide();
}

void LastChanceDialog::dismiss() {
    hide();
}

void LastChanceDialog::onDialogDidHide() {
    // Sent once the dialog has hidden. In the match screen EVENT_START_TIMER restarts the
    // keyboard's timer, while EVENT_SKIP_LAST_CHANCE schedules the results.
    game_->sendCustomEvent(taken_ ? events::EVENT_START_TIMER : events::EVENT_SKIP_LAST_CHANCE);
}
