/*
 * Uses the mask as a stencil over the scaled picture and renders the clipped result into a new
 * texture.
 */
#include "core/ImageMasker.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr float kMaskAlphaThreshold = 0.5f;

}  // namespace

engine::Texture2D* ImageMasker::getMaskedRoundSprite(const std::string& picture,
                                                     const std::string& mask) {
    auto* stencil = engine::Sprite::create(mask);
    const engine::Size size = stencil->getContentSize();
    // Fractions are cut off and anything below 1 becomes 1, so a width of 120.5 gives 120 and 0
    // gives 1.
    const int width = std::max(1, static_cast<int>(size.width));
    const int height = std::max(1, static_cast<int>(size.height));
    const engine::Vec2 centre(width / 2.0f, height / 2.0f);
    stencil->setPosition(centre);
    stencil->setBlendFunc(engine::BlendFunc::DISABLE);

    auto* content = engine::Sprite::create(picture);
    // One factor serves both axes: with a 100 by 100 mask, a 200 by 300 picture shrinks to 100 by
    // 150 and loses 25 at the top and bottom.
    content->setScale(width / content->getContentSize().width);
    content->setPosition(centre);

    auto* clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(kMaskAlphaThreshold);
    clip->addChild(content);

    auto* target = engine::RenderTexture::create(width, height);
    target->clear(engine::Color4B(0, 0, 0, 0));
    target->renderNode(clip);
    return target->getTexture();
}
