/*
 * Builds single pieces of a dialog and hangs them on its background node. Each function creates a
 * node, sets it up, adds it as a child and returns it, so the caller can adjust it further. Pieces
 * that react to touch also get a tag and go into the caller's ButtonList; no state is kept here
 * between calls.
 */
#include "match/DialogParts.h"

#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"

namespace dialogparts {

namespace {

const engine::Color3B kTextColor(0, 0, 0);
constexpr const char* kEmojiFolder = "emojis/default/";
constexpr const char* kEmojiAnimation = "animation";

}  // namespace

VLabel* addText(engine::Node* background, const std::string& text, float size, bool bold,
                const engine::Vec2& position) {
    VLabel* label = VLabel::create(text, size, bold);
    label->setColor(kTextColor);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(position);
    background->addChild(label);
    return label;
}

// The close picture is a plain addPicture() with a fixed frame and tag, so it enters the list
// under the same tag rule.
engine::Sprite* addCloseButton(engine::Node* background, ButtonList& buttons,
                               const engine::Vec2& position) {
    return addPicture(background, buttons, kClosePicture, kCloseTag, position);
}

engine::Sprite* addPicture(engine::Node* background, ButtonList& buttons,
                           const std::string& frameName, int tag, const engine::Vec2& position) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    picture->setPosition(position);
    background->addChild(picture);
    // With kInactiveTag the picture is decoration: it is drawn but neither tagged nor listed.
    // addLabelledButton() has no such case and lists its button under whatever tag it is given.
    if (tag != ButtonList::kInactiveTag) {
        picture->setTag(tag);
        buttons.pushBack(picture);
    }
    return picture;
}

engine::NineSliceSprite* addLabelledButton(engine::Node* background, ButtonList& buttons,
                                           const std::string& frameName, const engine::Size& size,
                                           const std::string& text, float textSize, int tag,
                                           const engine::Vec2& position) {
    engine::NineSliceSprite* button = engine::NineSliceSprite::createWithSpriteFrameName(frameName);
    button->setPreferredSize(size);
    button->setPosition(position);
    button->setTag(tag);
    background->addChild(button);
    buttons.pushBack(button);
    VLabel* label = VLabel::create(text, textSize, true);
    // The label is a child of the button, so its position counts from the button's corner and not
    // the background's: a size of 200 by 80 puts it at (100, 40), the middle.
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    return button;
}

engine::SkeletonNode* addEmoji(engine::Node* background, int number, float scale,
                               const engine::Vec2& position) {
    // The number selects a folder: 3 loads "emojis/default/3/skeleton.json" with the atlas beside
    // it, so both files must exist for each number passed in.
    const std::string folder = kEmojiFolder + std::to_string(number) + "/";
    engine::SkeletonNode* emoji = engine::SkeletonNode::createWithFile(
        folder + "skeleton.json", folder + "skeleton.atlas", scale);
    emoji->setPosition(position);
    emoji->setAnimation(0, kEmojiAnimation, true);
    background->addChild(emoji);
    return emoji;
}

}  // namespace dialogparts
