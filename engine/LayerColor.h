// LayerColor: a layer filled with one colour. The colour's alpha is the layer's opacity, so
// fading the layer fades the fill.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // The size of the visible area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    Color4B getColor4B() const { return Color4B(getColor(), getOpacity()); }

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

protected:
    explicit LayerColor(const Color4B& color);
};

}  // namespace engine
