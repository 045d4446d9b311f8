/*
 * Checks the affine transform on points and rectangles, and the strict reading of hex colours. The
 * transforms are picked so that a wrong order or sign gives other numbers, and the colour table
 * pairs accepted texts with near misses.
 */
#include "engine/base/Types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::Rect;
using engine::Vec2;

// The tests rely on apply giving x' = a*x + c*y + tx and y' = b*x + d*y + ty.
AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

// With scale first, (1,1) goes to (2,3) and then (12,23); with move first it goes to (11,21) and
// then (22,63).
TEST(AffineTransform, ConcatAppliesTheRightHandSideFirst) {
    const AffineTransform scale = make(2, 0, 0, 3, 0, 0);
    const AffineTransform move = make(1, 0, 0, 1, 10, 20);
    EXPECT_EQ(move.concat(scale).apply(Vec2(1, 1)), Vec2(12, 23));
    EXPECT_EQ(scale.concat(move).apply(Vec2(1, 1)), Vec2(22, 63));
}

// The determinant a*d - b*c is 0.72 + 1.28 = 2, so an inverse exists. The values are rounded
// floats, hence the tolerance.
TEST(AffineTransform, InverseUndoesTheTransform) {
    const AffineTransform t = make(0.6f, -0.8f, 1.6f, 1.2f, 5, -7);
    const Vec2 p(3, 4);
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

// Here a*d - b*c is 0, so a plain division would give infinities or NaN. The result must stay
// finite and take the translation (5,6) back to the origin.
TEST(AffineTransform, InverseOfASingularTransformOnlyUndoesTheTranslation) {
    const AffineTransform flat = make(0, 0, 0, 2, 5, 6);
    const AffineTransform inv = flat.inverse();
    for (float v : {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(inv.apply(Vec2(5, 6)), Vec2(0, 0));
}

TEST(AffineTransform, RectBoundsCoverEveryTransformedCorner) {
    // A quarter turn maps the 4x2 rectangle at (1,1) onto x in [1,3], y in [-5,-1].
    const AffineTransform quarter = make(0, -1, 1, 0, 0, 0);
    EXPECT_EQ(quarter.apply(Rect(1, 1, 4, 2)), Rect(1, -5, 2, 4));
    // x in [1,5] becomes [-5,-1]: the origin moves to the new left edge and the width stays a
    // positive 4.
    const AffineTransform mirror = make(-1, 0, 0, 1, 0, 0);
    EXPECT_EQ(mirror.apply(Rect(1, 1, 4, 2)), Rect(-5, 1, 4, 2));
}

// The digit pairs are red, green, blue and alpha: ff, 80, 00, c0 give 255, 128, 0, 192. A refused
// text must leave the output colour as it was, so each round starts from untouched. The sign,
// space and 0x cases are ones that strtol-like parsing would accept.
TEST(Color4B, ReadsOnlyHashAndEightHexDigits) {
    const Color4B untouched(1, 2, 3, 4);
    struct Case {
        const char* text;
        bool read;
        Color4B color;
    };
    const Case cases[] = {
        {"#ff8000c0", true, Color4B(255, 128, 0, 192)},
        {"#FF8000C0", true, Color4B(255, 128, 0, 192)},
        {"#00000000", true, Color4B(0, 0, 0, 0)},
        {"ff8000c0", false, untouched},
        {"#ff8000", false, untouched},
        {"#ff8000c0a", false, untouched},
        {"#-0000001", false, untouched},
        {"#+fffffff", false, untouched},
        {"# fffffff", false, untouched},
        {"#0xffffff", false, untouched},
        {"#ff8000g0", false, untouched},
        {"", false, untouched},
    };
    for (const Case& c : cases) {
        Color4B color = untouched;
        EXPECT_EQ(Color4B::fromHex(c.text, color), c.read) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

}  // namespace
