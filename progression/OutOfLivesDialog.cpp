/*
 * Builds a dialog with a looping heart, a video offer and a countdown, and closes it once there is
 * nothing left to wait for. createDialog runs build, which calls refresh once so that the
 * countdown has its text before the dialog is shown. Later refreshes compare the earliest return
 * with the lives clock. Closing goes through closeByItself, so a running video can hold it back.
 */
#include "progression/OutOfLivesDialog.h"

#include <vector>

#include "core/EventNames.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/TextureCache.h"
#include "progression/LivesCountdown.h"

namespace {

constexpr const char* kTitle = "You're out\nof Lives!";
const engine::Vec2 kHeartPosition(410, 660);
constexpr float kHeartScale = 0.5f;
constexpr const char* kHeartFramePrefix = "HeartBeat_OutofLives/Heartbeat_000";
constexpr float kHeartFrameSize = 550;
constexpr float kHeartFrameDelay = 0.035f;
constexpr unsigned kHeartLoops = 1000;

// The frame number is appended without padding, giving names that end in 0000 for the first and
// 00030 for the last. At 0.035 seconds a frame, the 31 frames make a beat of about 1.1 seconds.
engine::Animation* heartBeat() {
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < OutOfLivesDialog::kHeartFrames; ++i) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(
            kHeartFramePrefix + std::to_string(i) + ".png");
        frames.push_back(engine::SpriteFrame::create(
            texture, engine::Rect(0, 0, kHeartFrameSize, kHeartFrameSize)));
    }
    return engine::Animation::create(frames, kHeartFrameDelay, kHeartLoops);
}

}  // namespace

OutOfLivesDialog* OutOfLivesDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new OutOfLivesDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool OutOfLivesDialog::build(engine::LayerColor* overlay) {
    if (!buildTop(overlay, kTitle)) return false;
    engine::Sprite* heart = engine::Sprite::create(kHeartFirstFrame);
    heart->setScale(kHeartScale);
    heart->setPosition(kHeartPosition);
    heart->runAction(engine::Animate::create(heartBeat()));
    background_->addChild(heart);
    // This must come before refresh, which writes into the countdown label.
    buildVideoOffer();
    refresh();
    return true;
}

void OutOfLivesDialog::onNewCustomEvent(std::string name) {
    // A restored life is handled completely here and is not passed on; other events go to the base
    // class, which deals with the video.
    if (name == events::EVENT_LIVE_RESTORED) {
        closeByItself();
        return;
    }
    LivesDialog::onNewCustomEvent(std::move(name));
}

void OutOfLivesDialog::refresh() {
    const std::optional<std::int64_t> earliest = LivesCountdown::earliestReturn(*game_);
    if (game_->getNoOfLivesAvailable() > 0 || !earliest) {
        closeByItself();
        return;
    }
    const std::int64_t left = *earliest - VGame::getTimeInSecForLives();
    // Zero counts as due: with a return at 1000 and the clock at 940 the text shows 60 seconds,
    // and at 1000 the dialog closes.
    if (left <= 0) {
        closeByItself();
        return;
    }
    if (LivesCountdown::isOutOfReach(left, game_->getLifePeriod())) {
        LivesCountdown::freeAll(*game_);
        closeByItself();
    }
    countdown_->setString(LivesCountdown::text(left));
}
