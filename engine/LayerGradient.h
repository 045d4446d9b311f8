// LayerGradient: a layer filled with a linear gradient from a start colour to an end colour
// along a direction (by default from the top down). Each colour keeps its own alpha, scaled by
// the layer's opacity.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerGradient : public Layer {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    // vector points from the start colour towards the end colour.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color4B& color) { start_ = color; }
    void setEndColor(const Color4B& color) { end_ = color; }
    const Color4B& getStartColor() const { return start_; }
    const Color4B& getEndColor() const { return end_; }
    void setVector(const Vec2& vector) { vector_ = vector; }
    const Vec2& getVector() const { return vector_; }

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

private:
    LayerGradient(const Color4B& start, const Color4B& end, const Vec2& vector)
        : start_(start), end_(end), vector_(vector) {}

    Color4B start_;
    Color4B end_;
    Vec2 vector_;
};

}  // namespace engine
