/*
 * Holds the shared geometry and colour constants, the parsing of hex colours and the arithmetic of
 * 2D affine transforms. A transform takes (x, y) to (a*x + c*y + tx, b*x + d*y + ty), and concat
 * and inverse are both worked out from that form, so their signs and factor order must change
 * together.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

float Vec2::length() const {
    // hypot avoids the overflow that squaring large coordinates would cause.
    return std::hypot(x, y);
}

const Vec2 Vec2::ZERO{0, 0};
// Anchors are fractions of width and height with y pointing up, so the top anchors have y = 1.
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};

const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 165, 0};
const Color3B Color3B::GRAY{128, 128, 128};

bool Color4B::fromHex(std::string_view text, Color4B& out) {
    constexpr std::size_t kDigits = 8;
    // Exactly "#" and eight digits: a six-digit colour without alpha is refused. out stays
    // untouched on failure.
    if (text.size() != kDigits + 1 || text.front() != '#') return false;
    const std::string_view digits = text.substr(1);
    // from_chars alone would also take a sign or a "0x" in front of fewer digits.
    const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    std::uint32_t rgba = 0;
    if (!hex ||
        std::from_chars(digits.data(), digits.data() + digits.size(), rgba, 16).ec != std::errc()) {
        return false;
    }
    // The first pair of digits ends up in the highest byte and each cast keeps the lowest eight
    // bits, so "#FF8000C0" gives 255, 128, 0 and alpha 192.
    out = Color4B(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                  static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba));
    return true;
}

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

const AffineTransform AffineTransform::IDENTITY{};

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed, since a rotation can make any of them the extreme one. A 2 x 1
    // rectangle at the origin turned by 90 degrees (a=0, b=1, c=-1, d=0) has corners (0,0), (0,2),
    // (-1,0) and (-1,2), so the result is the upright box at (-1, 0) of size 1 x 2.
    const Vec2 corners[] = {
        apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The result applies o first and this transform second, so the order matters. With this doubling
// and o moving by 5 in x, tx is 2*5 = 10; the other way round it is 5.
AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    AffineTransform t;
    t.a = a * o.a + c * o.b;
    t.b = b * o.a + d * o.b;
    t.c = a * o.c + c * o.d;
    t.d = b * o.c + d * o.d;
    t.tx = a * o.tx + c * o.ty + tx;
    t.ty = b * o.tx + d * o.ty + ty;
    return t;
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // Below the smallest normal float, 1/det overflows; such a transform squashes space to a line
    // or a point and has no meaningful inverse.
    if (std::fabs(det) < std::numeric_limits<float>::min()) {
        // t starts as the identity, so only the translation is undone here.
        AffineTransform t;
        t.tx = -tx;
        t.ty = -ty;
        return t;
    }
    AffineTransform t;
    t.a = d / det;
    t.b = -b / det;
    t.c = -c / det;
    t.d = a / det;
    // Chosen so that the inverse takes (tx, ty) back to the origin. For a doubling with tx = 10,
    // det is 4, a becomes 0.5 and tx becomes -20/4 = -5, and 10*0.5 - 5 = 0.
    t.tx = (c * ty - d * tx) / det;
    t.ty = (b * tx - a * ty) / det;
    return t;
}

}  // namespace engine
