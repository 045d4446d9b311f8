/*
 * Draws a percentage of a sprite's picture as triangles, without drawing the sprite itself: the
 * sprite lends its frame, colour, opacity and blend function. The setters clamp and store their
 * values, and draw computes the geometry afresh from them on each call. Both shapes are worked out
 * in a unit square with y upwards, then scaled to the content size and moved by toWorld.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Backend.h"

namespace engine {

namespace {

constexpr float kFullPercent = 100;
constexpr float kFull = 255;
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// Angle of a point seen from the centre, clockwise from straight up, in [0, 2 pi).
float clockAngle(const Vec2& from, const Vec2& to) {
    // With x and y swapped, atan2 starts at straight up and grows clockwise: a point to the right
    // gives pi/2. One to the left gives -pi/2, which the next line turns into 3 pi/2.
    const float a = std::atan2(to.x - from.x, to.y - from.y);
    return a < 0 ? a + kTurn : a;
}

// Where a ray from m (inside the unit square) at a clock angle leaves the square.
Vec2 edgePoint(const Vec2& m, float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    // Finds the nearest side the ray meets. The strict sign tests avoid dividing by zero; from the
    // centre at angle pi/2 the right side is reached at t = 0.5, giving (1, 0.5).
    float t = std::numeric_limits<float>::max();
    if (d.x > 0) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < 0) t = std::min(t, -m.x / d.x);
    if (d.y > 0) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < 0) t = std::min(t, -m.y / d.y);
    return Vec2(std::clamp(m.x + d.x * t, 0.0f, 1.0f), std::clamp(m.y + d.y * t, 0.0f, 1.0f));
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = initAndAutorelease(new ProgressBar());
    bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bar->setSprite(sprite);
    return bar;
}

// The size is copied at this moment; a later change of the sprite's size does not reach the bar
// until this is called again.
void ProgressBar::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressBar::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, kFullPercent);
}

void ProgressBar::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressBar::draw(render::Backend& backend, const AffineTransform& toWorld) {
    if (!sprite_ || !sprite_->getSpriteFrame() || percentage_ <= 0) return;
    const Color3B own = getDisplayedColor();
    const Color3B tint = sprite_->getColor();
    // Multiplies the bar's own colour with the sprite's, rounding down: 200 and 128 give 100.
    const Color4B color(
        static_cast<std::uint8_t>(own.r * tint.r / kFull),
        static_cast<std::uint8_t>(own.g * tint.g / kFull),
        static_cast<std::uint8_t>(own.b * tint.b / kFull),
        static_cast<std::uint8_t>(getDisplayedOpacity() * sprite_->getOpacity() / kFull));
    if (type_ == Type::BAR)
        drawBar(backend, toWorld, color);
    else
        drawRadial(backend, toWorld, color);
}

void ProgressBar::drawBar(render::Backend& backend, const AffineTransform& toWorld,
                          const Color4B& color) {
    const float p = percentage_ / kFullPercent;
    // An axis with rate 0 keeps its full length. At 25 percent with rate (1, 0) the extent is
    // (0.25, 1); midpoint 0.5 then shows x from 0.375 to 0.625, midpoint 0 from 0 to 0.25.
    const Vec2 extent(p * rate_.x + (1 - rate_.x), p * rate_.y + (1 - rate_.y));
    const Vec2 min(midpoint_.x * (1 - extent.x), midpoint_.y * (1 - extent.y));
    const Vec2 max = min + extent;
    SpriteFrame* frame = sprite_->getSpriteFrame();
    const Size size = getContentSize();
    // Texture coordinates are asked for with y flipped, since the square's y runs upwards.
    auto vertex = [&](float x, float y) {
        return render::Vertex{toWorld.apply(Vec2(x * size.width, y * size.height)), color,
                              frame->texCoordAt(x, 1 - y)};
    };
    const render::Vertex v[6] = {vertex(min.x, min.y), vertex(max.x, min.y), vertex(max.x, max.y),
                                 vertex(min.x, min.y), vertex(max.x, max.y), vertex(min.x, max.y)};
    backend.drawTriangles(frame->getTexture(), v, 6, sprite_->getBlendFunc());
}

void ProgressBar::drawRadial(render::Backend& backend, const AffineTransform& toWorld,
                             const Color4B& color) {
    const float sweep = percentage_ / kFullPercent * kTurn;
    // Measured the other way round when reversed, then mirrored back.
    const Vec2 m = reverse_ ? Vec2(1 - midpoint_.x, midpoint_.y) : midpoint_;
    // The sweep is cut at each corner it passes, so that the triangles follow the square's outline
    // instead of slicing its corners off. At 50 percent from the centre the angles are 0, pi/4, 3
    // pi/4 and pi, which makes three triangles.
    std::vector<float> angles{0};
    for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        const float a = clockAngle(m, corner);
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    // The corners are not listed in clock order, and their angles shift with the midpoint.
    std::sort(angles.begin(), angles.end());
    angles.push_back(sweep);
    SpriteFrame* frame = sprite_->getSpriteFrame();
    const Size size = getContentSize();
    auto vertex = [&](Vec2 unit) {
        // Mirrored before both position and texture are computed, so the shape turns round but the
        // picture does not.
        if (reverse_) unit.x = 1 - unit.x;
        return render::Vertex{toWorld.apply(Vec2(unit.x * size.width, unit.y * size.height)), color,
                              frame->texCoordAt(unit.x, 1 - unit.y)};
    };
    std::vector<render::Vertex> triangles;
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        triangles.push_back(vertex(m));
        triangles.push_back(vertex(edgePoint(m, angles[i])));
        triangles.push_back(vertex(edgePoint(m, angles[i + 1])));
    }
    backend.drawTriangles(frame->getTexture(), triangles.data(), triangles.size(),
                          sprite_->getBlendFunc());
}

}  // namespace engine
