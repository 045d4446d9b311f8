/*
 * Builds a placeholder dialog from the shared dialog base: its name as a label and a close button
 * whose tag onClick turns into hide.
 */
#include "core/StandInDialog.h"

#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
const engine::Vec2 kNamePosition(410, 540);
constexpr float kNameSize = 56;
constexpr float kNameWidth = 680;
const engine::Color3B kNameColor(0, 0, 0);

}  // namespace

bool StandInDialog::initStandIn(engine::LayerColor* overlay, const std::string& name) {
    // This must come first: it creates background_, to which the button and the label are added.
    if (!initWithOverlay(overlay)) return false;
    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* label = VLabel::create(name, kNameSize, true);
    label->setName(kNameLabel);
    label->setColor(kNameColor);
    label->setMaxLineWidth(kNameWidth);
    label->setPosition(kNamePosition);
    background_->addChild(label);
    return true;
}

void StandInDialog::onClick(engine::Node* node) {
    if (node->getTag() == kCloseTag) hide();
}
