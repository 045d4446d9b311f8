/*
 * Paints the layer as two triangles whose corner colours are worked out afresh on each draw, so
 * changes to the colours, direction, size or tint need no cached state updated.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

#include "engine/scene/Backend.h"

namespace engine {

namespace {

// Also stands in for a zero vector in draw, which has no direction to normalise.
const Vec2 kDownwards(0, -1);
constexpr float kFull = 255;

// The difference b - a is taken as int, so a falling channel goes negative instead of wrapping:
// mix(200, 100, 0.5, 1) gives 150.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t, float scale) {
    return static_cast<std::uint8_t>(std::lround((a + (b - a) * t) * scale));
}

}  // namespace

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, kDownwards);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return initAndAutorelease(new LayerGradient(start, end, vector));
}

void LayerGradient::draw(render::Backend& backend, const AffineTransform& toWorld) {
    const Size size = getContentSize();
    const float length = vector_.length();
    const Vec2 dir = length > 0 ? vector_ / length : kDownwards;
    // Each corner's progress along the direction, 0 at the start side and 1 at the end side.
    const float reach = (std::fabs(dir.x) + std::fabs(dir.y)) / 2;
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / kFull;
    const Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    render::Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // Measured from the centre of a unit square, so the layer's proportions do not affect t.
        // With direction (0, -1) reach is 0.5: the top corners give -0.5 and t = 0, the bottom
        // ones 0.5 and t = 1.
        const float along = (unit[i].x - 0.5f) * dir.x + (unit[i].y - 0.5f) * dir.y;
        const float t = reach > 0 ? (along + reach) / (2 * reach) : 0;
        const Color4B c(
            mix(start_.r, end_.r, t, tint.r / kFull), mix(start_.g, end_.g, t, tint.g / kFull),
            mix(start_.b, end_.b, t, tint.b / kFull), mix(start_.a, end_.a, t, opacity));
        v[i] = {toWorld.apply(Vec2(unit[i].x * size.width, unit[i].y * size.height)), c, {}};
    }
    const render::Vertex triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    backend.drawTriangles(nullptr, triangles, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine
