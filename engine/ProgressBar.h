// ProgressBar: shows part of a sprite's picture by a percentage (0 to 100), as a bar growing from
// a midpoint along the axes of its change rate, or as a radial sweep clockwise from twelve
// o'clock around the midpoint (anticlockwise when reversed).
//
// Thread rules: main thread only.
#pragma once

#include "engine/ui/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    enum class Type { BAR, RADIAL };

    static ProgressBar* create(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // 0..1 of the picture: where a bar grows from, or the centre of a radial sweep.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Per axis, 1 to grow along it and 0 to show it whole; (1, 0) is a horizontal bar.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(render::Backend& backend, const AffineTransform& toWorld) override;

private:
    ProgressBar() = default;
    void drawBar(render::Backend& backend, const AffineTransform& toWorld, const Color4B& color);
    void drawRadial(render::Backend& backend, const AffineTransform& toWorld, const Color4B& color);

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
