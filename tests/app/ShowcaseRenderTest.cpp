/*
 * Renders the showcase scene without a window and compares what was drawn with colours worked out
 * by hand. One test samples single design points, each chosen to fall well inside a flat area, so
 * that a wrong flip, turn, anchor, opacity or clip changes the colour found there. The other
 * counts text-coloured points around the labels, since the exact shape of glyphs is not something
 * to pin down. Each test builds its own rendering, and positions come from the scene's constants,
 * so moving a node there moves its sample points too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SceneRendering.h"
#include "app/scenes/ShowcaseScene.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using scenes::Showcase;

constexpr int kTolerance = 3;
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
// A quarter of a quadrants sprite, so an offset lands in the middle of one quadrant.
constexpr float kQ = 16 * Showcase::kSpriteScale / 2;

// Alpha is left out of the comparison. Each channel may be off by up to 3 either way, which
// absorbs rounding in blending: 138 matches 135 to 141.
bool near(const Color4B& a, const Color4B& b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

struct PixelCase {
    const char* what;
    Vec2 at;
    Color4B expected;
};

Vec2 offset(const Vec2& p, float dx, float dy) {
    return Vec2(p.x + dx, p.y + dy);
}

TEST(ShowcaseRenderTest, ChosenPixelsShowTransformAnchorOpacityAndClip) {
    apptest::SceneRendering rendering(*scenes::findTestScene(Showcase::kName));
    const std::string png = std::string(WG_TEST_BINARY_DIR) + "/showcase.png";
    // Saved before any pixel is checked, so a failing comparison leaves a picture to look at.
    ASSERT_TRUE(rendering.backend->saveFrame(png));

    const Color4B bg = Showcase::kBackground;
    // Red gives 255 * 128 / 255 = 128, and the background's remaining share adds 10 to each of red
    // and green and 20 to blue.
    const Color4B half{138, 10, 20, 255};  // red at 128 over the background
    const Color4B tint{Showcase::kNineSliceTint, 255};
    // Design y grows upwards, so +kQ is the top row. The plain sprite reads red, green over blue,
    // white. Mirroring it puts green at top left, and a clockwise quarter turn moves blue to top
    // left, red to top right and green to bottom right. Points expecting the background prove that
    // something was cut away.
    const PixelCase cases[] = {
        {"sprite top left", offset(Showcase::kSprite, -kQ, kQ), kRed},
        {"sprite top right", offset(Showcase::kSprite, kQ, kQ), kGreen},
        {"sprite bottom left", offset(Showcase::kSprite, -kQ, -kQ), kBlue},
        {"sprite bottom right", offset(Showcase::kSprite, kQ, -kQ), kWhite},
        {"flipped top left", offset(Showcase::kFlippedSprite, -kQ, kQ), kGreen},
        {"flipped bottom right", offset(Showcase::kFlippedSprite, kQ, -kQ), kBlue},
        {"turned top left", offset(Showcase::kTurnedSprite, -kQ, kQ), kBlue},
        {"turned top right", offset(Showcase::kTurnedSprite, kQ, kQ), kRed},
        {"turned bottom right", offset(Showcase::kTurnedSprite, kQ, -kQ), kGreen},
        {"placeholder inside its circle",
         offset(Showcase::kPlaceholder, 0, 40),
         {254, 221, 36, 255}},
        {"placeholder outside its circle", offset(Showcase::kPlaceholder, 56, 56), bg},
        {"unknown picture, default entry", Showcase::kUnknown, {255, 0, 255, 255}},
        {"nine-slice centre, tinted", Showcase::kNineSlice, tint},
        {"nine-slice stretched edge", offset(Showcase::kNineSlice, -140, 0), tint},
        {"nine-slice rounded corner", offset(Showcase::kNineSlice, -148, 68), bg},
        {"half-opacity layer", offset(Showcase::kHalfLayer.origin, 125, 70), half},
        {"clipped inside the stencil", Showcase::kClipCentre, kGreen},
        {"clipped outside the stencil", offset(Showcase::kClipCentre, 75, 0), bg},
        {"inverted inside the stencil", Showcase::kInvertedCentre, bg},
        {"inverted outside the stencil", offset(Showcase::kInvertedCentre, 75, 0), kBlue},
        {"inverted beyond its content", offset(Showcase::kInvertedCentre, 120, 0), bg},
        {"radial bar, swept quadrant", offset(Showcase::kRadialBar, kQ, kQ), kGreen},
        {"radial bar, unswept quadrant", offset(Showcase::kRadialBar, -kQ, kQ), bg},
        {"radial bar, unswept lower half", offset(Showcase::kRadialBar, kQ, -kQ), bg},
        {"horizontal bar, filled half", offset(Showcase::kHorizontalBar, -kQ, kQ), kRed},
        {"horizontal bar, empty half", offset(Showcase::kHorizontalBar, kQ, kQ), bg},
        {"render texture, drawn node", offset(Showcase::kRenderTexture, -84, -44), kBlue},
        {"render texture, cleared", offset(Showcase::kRenderTexture, 80, 40),
         Showcase::kRenderTextureClear},
        {"background", Vec2(780, 20), bg},
    };
    for (const PixelCase& c : cases) {
        const Color4B got = rendering.backend->readDesignPoint(c.at);
        EXPECT_TRUE(near(got, c.expected))
            << c.what << " at (" << c.at.x << ", " << c.at.y << "): got " << int(got.r) << ","
            << int(got.g) << "," << int(got.b) << " expected " << int(c.expected.r) << ","
            << int(c.expected.g) << "," << int(c.expected.b);
    }
}

// Text shows as ink in the label's own colour somewhere inside its box, and nowhere far outside.
TEST(ShowcaseRenderTest, LabelsOfBothWeightsAreDrawnInTheirBoxes) {
    apptest::SceneRendering rendering(*scenes::findTestScene(Showcase::kName));
    // Samples every second point of a 300 x 60 box, 151 x 31 = 4681 reads. Antialiased glyph edges
    // blend with what lies behind them and mostly miss the colour, so the callers ask for just
    // over 20 hits.
    auto inkAround = [&](const Vec2& centre, const Color4B& ink) {
        int count = 0;
        for (float x = centre.x - 150; x <= centre.x + 150; x += 2)
            for (float y = centre.y - 30; y <= centre.y + 30; y += 2)
                if (near(rendering.backend->readDesignPoint(Vec2(x, y)), ink)) ++count;
        return count;
    };
    EXPECT_GT(inkAround(Showcase::kRegularLabel, kWhite), 20);
    EXPECT_GT(inkAround(Showcase::kBoldLabel, Color4B(254, 221, 36, 255)), 20);
    EXPECT_EQ(inkAround(Vec2(400, 700), kWhite), 0);
}

}  // namespace
