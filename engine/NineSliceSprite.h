// NineSliceSprite: a picture stretched to any size without distorting its corners: the corners
// keep their size, the edges stretch along one axis and the centre along both. The insets come
// from setInsets, else from the media catalogue's slice for the picture, else a third of each
// side. When the preferred size is smaller than two corners, the corners shrink to fit.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class NineSliceSprite : public Sprite {
public:
    static NineSliceSprite* create(const std::string& filename);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName);

    // The drawn size; the same as the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // In the picture's pixels.
    void setInsets(float left, float top, float right, float bottom);

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

private:
    NineSliceSprite() = default;
    void takeInsetsFrom(const std::string& name);

    float insets_[4] = {0, 0, 0, 0};  // left, top, right, bottom
    bool insetsSet_ = false;
};

}  // namespace engine
