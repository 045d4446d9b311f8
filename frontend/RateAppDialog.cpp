/*
 * Shows a rating picture with two invisible tap areas and a close button. onClick() stores the tag
 * of the tapped node and hides the dialog; once it has hidden, onDialogDidHide() asks the host for
 * the matching action.
 */
#include "frontend/RateAppDialog.h"

#include "bridge/PlatformBridge.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kPicture = "rate-the-app.png";
constexpr float kPictureScale = 1.05f;
const engine::Vec2 kPicturePosition(410, 540);
const engine::Vec2 kClosePosition(740, 1090);
// Both boxes are centred on their positions: the rate area spans x 170 to 650 and y 175 to 295, so
// moving or rescaling the picture means adjusting them too.
const engine::Size kRateHotspot(480, 120);
const engine::Vec2 kRatePosition(410, 235);
const engine::Size kFeedbackHotspot(200, 190);
const engine::Vec2 kFeedbackPosition(680, 30);

}  // namespace

RateAppDialog* RateAppDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new RateAppDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool RateAppDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    engine::Sprite* picture = engine::Sprite::create(kPicture);
    picture->setScale(kPictureScale);
    picture->setPosition(kPicturePosition);
    background_->addChild(picture);
    addButton(kClosePicture, kClosePosition, kCloseTag);
    for (const auto& [size, position, tag] :
         {std::tuple(kRateHotspot, kRatePosition, kRateTag),
          std::tuple(kFeedbackHotspot, kFeedbackPosition, kFeedbackTag)}) {
        engine::Node* hotspot = engine::Node::create();
        hotspot->setContentSize(size);
        hotspot->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        hotspot->setPosition(position);
        hotspot->setTag(tag);
        background_->addChild(hotspot);
        // The areas have no picture of their own; they are listed in buttons_ with tags that
        // onClick() can store.
        buttons_.pushBack(hotspot);
    }
    return true;
}

void RateAppDialog::onClick(engine::Node* node) {
    // A second tap while the dialog pops out must not change what the first one chose.
    if (!isShown()) return;
    tapped_ = node->getTag();
    hide();
}

// A close tap, or hiding without a tap on either area, matches neither tag and asks nothing.
void RateAppDialog::onDialogDidHide() {
    if (tapped_ == kRateTag) {
        PCRateApp(kRateTrigger);
    } else if (tapped_ == kFeedbackTag) {
        PCSendFeedback();
    }
}
