// DialogParts: the pieces the in-match dialogs are built from, each added to a dialog's
// background at a position in the background's own space: the close picture, black text in the
// game's typeface, a looping emoji skeleton, and buttons made of a picture or a stretched
// picture with a label. Buttons are also registered with the dialog's button list under their
// tag.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/ButtonList.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class NineSliceSprite;
class SkeletonNode;
class Sprite;
}  // namespace engine

class VLabel;

namespace dialogparts {

inline constexpr const char* kClosePicture = "dialog-close.png";
inline constexpr int kCloseTag = 0;

VLabel* addText(engine::Node* background, const std::string& text, float size, bool bold,
                const engine::Vec2& position);
engine::Sprite* addCloseButton(engine::Node* background, ButtonList& buttons,
                               const engine::Vec2& position);
// A sprite-frame picture; with a tag other than ButtonList::kInactiveTag also a button.
engine::Sprite* addPicture(engine::Node* background, ButtonList& buttons,
                           const std::string& frameName, int tag, const engine::Vec2& position);
engine::NineSliceSprite* addLabelledButton(engine::Node* background, ButtonList& buttons,
                                           const std::string& frameName, const engine::Size& size,
                                           const std::string& text, float textSize, int tag,
                                           const engine::Vec2& position);
// The emoji skeleton of "emojis/default/<number>/", playing "animation" in a loop.
engine::SkeletonNode* addEmoji(engine::Node* background, int number, float scale,
                               const engine::Vec2& position);

}  // namespace dialogparts
