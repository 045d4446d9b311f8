#include "match/UseAutoCompleteBuyDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/HintsEarnedDialog.h"

namespace {

constexpr const char* kPicture = "no-word-used-dialog.png";
// The close button's place, from the picture's top-right corner.
constexpr float kCloseInsetX = 70;
constexpr float kCloseInsetY = 60;
// The picture shows the video offer here.
const engine::Size kHotspotSize(480, 80);
constexpr float kHotspotHeightShare = 0.17f;

}  // namespace

UseAutoCompleteBuyDialog* UseAutoCompleteBuyDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new UseAutoCompleteBuyDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool UseAutoCompleteBuyDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    // A new offer answers for its own turn only: no earlier video may accept it.
    HintsEarnedDialog::s_CallBackPending = false;
    engine::Sprite* picture = engine::Sprite::create(kPicture);
    const engine::Size size = picture->getContentSize();
    background_->setPreferredSize(size);
    picture->setPosition(size.width / 2, size.height / 2);
    background_->addChild(picture);

    addButton(kClosePicture, engine::Vec2(size.width - kCloseInsetX, size.height - kCloseInsetY),
              kCloseTag);
    engine::Node* hotspot = engine::Node::create();
    hotspot->setContentSize(kHotspotSize);
    hotspot->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    hotspot->setPosition(size.width / 2, size.height * kHotspotHeightShare);
    hotspot->setTag(kVideoTag);
    hotspot->setVisible(false);
    background_->addChild(hotspot);
    buttons_.pushBack(hotspot);
    return true;
}

void UseAutoCompleteBuyDialog::onClick(engine::Node* node) {
    // A video asked for after a decline would accept a turn already played.
    if (!isShown()) return;
    if (node->getTag() == kVideoTag) {
        HintsEarnedDialog::s_CallBackPending = true;
        PCWatchRewardVideo(kVideoTrigger, HintsEarnedDialog::kVideoPlacement);
    } else if (node->getTag() == kCloseTag) {
        hide();
    }
}

void UseAutoCompleteBuyDialog::onDialogDidHide() {
    HintsEarnedDialog::s_CallBackPending = false;
    game_->sendCustomEvent(events::EVENT_REJECT_USE_AUTO_COMPLETE);
}
