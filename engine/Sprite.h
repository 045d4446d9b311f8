// Sprite: a node showing a picture, from a file (through the texture cache), a named sprite frame
// or a texture. The content size is the frame's original size. A picture the assets do not ship
// shows its placeholder at the size the media catalogue gives, so layout and hit-testing work
// the same with or without the real media.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/scene/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    // Shows the whole texture; the content size follows it.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows part of the current texture, in texture pixels.
    void setTextureRect(const Rect& rect);
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

protected:
    Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
    Color4B displayedColor4B() const;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
