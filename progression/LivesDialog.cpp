/*
 * Supplies the common parts of a dialog about lost lives: a top with a title, a video offer with a
 * countdown line, and a refresh that repeats while the dialog is on stage. A tap on the offer asks
 * the host for a video, and the completion event that follows restores a life and closes the
 * dialog. In between, waitingForVideo_ keeps the dialog from closing by itself.
 */
#include "progression/LivesDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/DialogParts.h"
#include "progression/LivesCountdown.h"

namespace {

constexpr float kHeight = 1100;
const engine::Vec2 kClosePosition(730, 1020);
const engine::Vec2 kTitlePosition(410, 924);
constexpr float kTitleSize = 86;
constexpr float kTitleLineSpacing = -16;
constexpr const char* kQuestion = "Would you like to watch\na video ad to restore a life?";
constexpr float kQuestionSize = 54;
const engine::Vec2 kQuestionPosition(410, 440);
constexpr const char* kWatchVideoPicture = "d_watch_video.png";
const engine::Vec2 kWatchVideoPosition(410, 264);
constexpr const char* kWatchVideoText = "Watch Video Ad";
constexpr float kWatchVideoTextSize = 40;
const engine::Color3B kBlack(0, 0, 0);
constexpr float kCountdownSize = 32;
const engine::Vec2 kCountdownPosition(410, 121);

}  // namespace

// Has to succeed before buildVideoOffer is called, since that adds its parts to background_.
bool LivesDialog::buildTop(engine::LayerColor* overlay, const std::string& title) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(engine::Size(kBackgroundWidth, kHeight));
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    dialogparts::addText(background_, title, kTitleSize, true, kTitlePosition)
        ->setLineSpacing(kTitleLineSpacing);
    return true;
}

void LivesDialog::buildVideoOffer() {
    dialogparts::addText(background_, kQuestion, kQuestionSize, false, kQuestionPosition);
    engine::Sprite* watch = dialogparts::addPicture(background_, buttons_, kWatchVideoPicture,
                                                    kWatchVideoTag, kWatchVideoPosition);
    VLabel* watchText = VLabel::create(kWatchVideoText, kWatchVideoTextSize, true);
    watchText->setColor(kBlack);
    watchText->setPosition(watch->getContentSize().width / 2, watch->getContentSize().height / 2);
    watch->addChild(watchText);
    countdown_ = dialogparts::addText(background_, "", kCountdownSize, false, kCountdownPosition);
}

void LivesDialog::onEnter() {
    VDialog::onEnter();
    // The key lets onExit stop exactly this timer, so refresh does not run once the dialog has
    // left the stage.
    schedule([this](float) { refresh(); }, kRefreshInterval, kRefreshKey);
}

void LivesDialog::onExit() {
    unschedule(kRefreshKey);
    VDialog::onExit();
}

// Valid only after buildVideoOffer, which creates the label.
const std::string& LivesDialog::getCountdownText() const {
    return countdown_->getString();
}

void LivesDialog::onClick(engine::Node* node) {
    if (node->getTag() == dialogparts::kCloseTag) {
        hide();
    } else if (node->getTag() == kWatchVideoTag) {
        // Only a video the host can play will be reported; none is asked for while an online
        // match is on screen.
        if (PCIsRewardVideoAvailable() && !VGame::MULTIPLAYER_ON) waitingForVideo_ = true;
        PCWatchRewardVideo(LivesCountdown::kVideoTrigger, LivesCountdown::kVideoPlacement);
    }
}

void LivesDialog::onNewCustomEvent(std::string name) {
    if (name != events::EVENT_VIDEO_COMPLETED) return;
    // The completion event does not say which offer the video came from, so the stored trigger is
    // compared; a video started for another reason restores no life here.
    if (engine::UserDefault::getInstance()->getStringForKey(keys::VIDEO_TRIGGERED_BY, "") !=
        LivesCountdown::kVideoTrigger) {
        return;
    }
    waitingForVideo_ = false;
    game_->restoreALive();
    hide();
}

// The close button calls hide directly, so the player can still leave while a video is awaited.
void LivesDialog::closeByItself() {
    if (!waitingForVideo_) hide();
}
