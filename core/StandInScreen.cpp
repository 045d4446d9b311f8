/*
 * Builds a placeholder screen with a plain background, its name in the middle and a back button
 * whose click ends in the subclass's leave.
 */
#include "core/StandInScreen.h"

#include "core/VLabel.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Sprite.h"

namespace {

const engine::Color4B kBackground(45, 48, 71, 255);
constexpr const char* kBackPicture = "back.png";
constexpr float kBackInset = 70;
constexpr float kNameSize = 60;
constexpr float kNameWidth = 700;

}  // namespace

bool StandInScreen::initStandIn(const std::string& name) {
    if (!init()) return false;
    const engine::Size size = getContentSize();
    // Order -1 keeps the background behind the name and the button, which are added with the
    // default order.
    addChild(engine::LayerColor::create(kBackground, size.width, size.height), -1);
    VLabel* label = VLabel::create(name, kNameSize, true);
    label->setName(kNameLabel);
    label->setMaxLineWidth(kNameWidth);
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label);
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName(kBackPicture);
    back->setPosition(kBackInset, size.height - kBackInset);
    back->setTag(kBackTag);
    addChild(back);
    buttons_.pushBack(back);
    return true;
}

void StandInScreen::onClick(engine::Ref* node) {
    // The cast is unchecked, so only nodes may be passed here.
    if (static_cast<engine::Node*>(node)->getTag() == kBackTag) leave();
}
