/*
 * Keeps the fill in the node's own colour and opacity, so draw has no second copy of it to hold in
 * step.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Backend.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    return initAndAutorelease(new LayerColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = create(color);
    // Replaces the visible-area size that the Layer constructor has already set.
    if (layer) layer->setContentSize(Size(width, height));
    return layer;
}

LayerColor::LayerColor(const Color4B& color) {
    // Color3B has no alpha, so the fourth channel goes in separately as the opacity.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void LayerColor::draw(render::Backend& backend, const AffineTransform& toWorld) {
    backend.fillRect(toWorld, Rect(Vec2::ZERO, getContentSize()),
                     Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
