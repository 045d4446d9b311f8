/*
 * Describes which part of a texture to show and maps points of the shown picture back to it. Where
 * a frame is stored rotated, width and height are swapped to get the shown size.
 */
#include "engine/ui/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    // No texture gives no frame, which Sprite::setSpriteFrame accepts as showing nothing.
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->autorelease();
    frame->texture_ = texture;
    frame->rect_ = rect.size.width > 0 && rect.size.height > 0
                       ? rect
                       : Rect(Vec2::ZERO, texture->getContentSize());
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    const Size shown =
        rotated ? Size(frame->rect_.size.height, frame->rect_.size.width) : frame->rect_.size;
    frame->originalSize_ = originalSize.width > 0 && originalSize.height > 0 ? originalSize : shown;
    return frame;
}

Rect SpriteFrame::getContentRect() const {
    const Size shown = rotated_ ? Size(rect_.size.height, rect_.size.width) : rect_.size;
    // The picture is centred, then shifted: 60 x 40 shown within 100 x 80 at offset (5, 0) starts
    // at (25, 20).
    return Rect((originalSize_.width - shown.width) / 2 + offset_.x,
                (originalSize_.height - shown.height) / 2 + offset_.y, shown.width, shown.height);
}

// For a rotated rect at (10, 20), stored 30 x 50 in a 100 x 100 texture, the shown top-left (0, 0)
// maps to (0.4, 0.2) and the top-right (1, 0) to (0.4, 0.7).
Vec2 SpriteFrame::texCoordAt(float u, float v) const {
    const Size tex = texture_->getContentSize();
    // Stored a quarter turn clockwise: the shown top edge runs down the stored right edge.
    const float x = rotated_ ? rect_.origin.x + (1 - v) * rect_.size.width
                             : rect_.origin.x + u * rect_.size.width;
    const float y =
        rotated_ ? rect_.origin.y + u * rect_.size.height : rect_.origin.y + v * rect_.size.height;
    return Vec2(x / tex.width, y / tex.height);
}

}  // namespace engine
