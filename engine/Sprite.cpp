/*
 * Shows a sprite frame as a textured rectangle of two triangles. File names, textures and frame
 * names are all turned into a SpriteFrame and end in the same setSpriteFrame, which keeps the
 * content size in step with the picture. With no frame the size is zero and draw does nothing.
 */
#include "engine/ui/Sprite.h"

#include "engine/scene/Backend.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return initAndAutorelease(new Sprite());
}

Sprite* Sprite::create(const std::string& filename) {
    Sprite* sprite = create();
    sprite->setTexture(filename);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setTexture(Texture2D* texture) {
    // The empty rect makes SpriteFrame::create take the whole texture.
    setSpriteFrame(texture ? SpriteFrame::create(texture, Rect()) : nullptr);
}

void Sprite::setTexture(const std::string& filename) {
    setTexture(TextureCache::getInstance()->addImage(filename));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size::ZERO);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::setTextureRect(const Rect& rect) {
    // A new frame is made because the current one may be shared with other sprites. It starts
    // unrotated and untrimmed, so the content size becomes that of rect. Without a frame there is
    // no texture to cut from, and the call has no effect.
    if (frame_) setSpriteFrame(SpriteFrame::create(frame_->getTexture(), rect));
}

Color4B Sprite::displayedColor4B() const {
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

void Sprite::draw(render::Backend& backend, const AffineTransform& toWorld) {
    if (!frame_) return;
    const Rect r = frame_->getContentRect();
    const Color4B color = displayedColor4B();
    // Corners bottom-left, bottom-right, top-right, top-left with their (u, v) on the frame.
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMaxX(), r.getMaxY()},
                             {r.getMinX(), r.getMaxY()}};
    const float us[4] = {0, 1, 1, 0};
    // v runs downwards while y runs upwards, so the bottom corners have v = 1.
    const float vs[4] = {1, 1, 0, 0};
    render::Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // Flipping swaps the texture coordinate and leaves the corner where it is: with flippedX_
        // the bottom-left corner samples u = 1.
        const float u = flippedX_ ? 1 - us[i] : us[i];
        const float w = flippedY_ ? 1 - vs[i] : vs[i];
        v[i] = {toWorld.apply(corners[i]), color, frame_->texCoordAt(u, w)};
    }
    // Both triangles share the diagonal from bottom-left to top-right and wind the same way.
    const render::Vertex triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    backend.drawTriangles(frame_->getTexture(), triangles, 6, blend_);
}

}  // namespace engine
