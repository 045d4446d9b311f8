// SpriteFrame: a rectangle of a texture that a sprite shows: a whole picture, or one frame of a
// sprite sheet, possibly stored turned a quarter clockwise in the sheet (rotated) and trimmed of
// transparent borders (offset and original size).
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect in texture pixels; the whole texture when rect is empty.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2::ZERO,
                               const Size& originalSize = Size::ZERO);

    Texture2D* getTexture() const { return texture_.get(); }
    // In texture pixels, as stored (a rotated frame's rect is turned too).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    // The untrimmed size: the content size of a sprite showing the frame.
    const Size& getOriginalSize() const { return originalSize_; }
    // Where the stored pixels sit within the original size, y up (trimmed frames are smaller).
    Rect getContentRect() const;
    // Texture coordinates (0..1) of the point (u, v) of the frame as shown, u rightwards and v
    // downwards across it, whatever the frame's rotation in the sheet.
    Vec2 texCoordAt(float u, float v) const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
