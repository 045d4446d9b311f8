// Where a picture's text is drawn: the box, in its node's own points, of the pixels that stand out
// from the picture's fill (the catalogue's stand-in pictures draw their label in black or white on
// one fill colour), or of the opaque pixels of a label's text. Layout tests measure the text the
// player sees with it rather than the boxes of the nodes, which a picture's text need not fill.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/ui/Label.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Texture2D.h"

namespace layouttest {

constexpr int kOpaque = 128;
// Channel differences (summed) that tell text from the fill beneath it.
constexpr int kInkContrast = 150;

inline int contrast(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Rect::ZERO when no pixel is ink.
inline engine::Rect inkBox(const engine::Texture2D* texture, const engine::Size& nodeSize,
                           const std::function<bool(const engine::Color4B&)>& isInk) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!isInk(texture->getPixel(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return engine::Rect::ZERO;
    const float sx = nodeSize.width / static_cast<float>(w);
    const float sy = nodeSize.height / static_cast<float>(h);
    // Texture rows run from the top, node points from the bottom.
    return engine::Rect(left * sx, (h - 1 - bottom) * sy, (right - left + 1) * sx,
                        (bottom - top + 1) * sy);
}

// The label drawn on a stand-in picture shown by the sprite (one frame per texture).
inline engine::Rect pictureInk(const engine::Sprite* sprite, const std::string& frameName) {
    const engine::Color4B fill = engine::MediaCatalog::getInstance().frame(frameName).color;
    return inkBox(sprite->getTexture(), sprite->getContentSize(), [&](const engine::Color4B& c) {
        return c.a >= kOpaque && contrast(c, fill) >= kInkContrast;
    });
}

// The text of a label, in the label's own points.
inline engine::Rect labelInk(const engine::Label* label) {
    return inkBox(label->getTexture(), label->getContentSize(),
                  [](const engine::Color4B& c) { return c.a >= kOpaque; });
}

// A box in a node's own points, in its parent's points.
inline engine::Rect inParent(const engine::Node* node, const engine::Rect& box) {
    return node->getNodeToParentTransform().apply(box);
}

}  // namespace layouttest
