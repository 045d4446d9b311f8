/*
 * Checks how ScreenSetup::forFrame turns a frame's size into a layout row and an asset set. Height
 * divided by width picks the row, which gives the screen type, design height and UI scale, while
 * the width decides between small and large assets. The cases sit on and just beside the limits,
 * so a shifted limit fails one of them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/ScreenSetup.h"

namespace {

struct FrameCase {
    float width;
    float height;
    int screenType;
    float designHeight;
    float uiScale;
};

// gtest finds this by argument-dependent lookup and describes a failing case as, say, 1080x2160.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class ScreenTypes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ScreenTypes, FrameRatioPicksTheRow) {
    const FrameCase& c = GetParam();
    const ScreenSetup setup = ScreenSetup::forFrame(c.width, c.height);
    EXPECT_EQ(setup.screenType, c.screenType);
    EXPECT_NEAR(setup.designHeight, c.designHeight, 0.01f);
    EXPECT_FLOAT_EQ(setup.uiScale, c.uiScale);
    EXPECT_FLOAT_EQ(setup.designWidth, 800);
}

// In row 0 the design height follows the frame, 800 × 2340 / 1080 = 1733.33; the other rows have
// fixed heights. Dividing by a width of 0 gives infinity, or NaN for 0 × 0, yet both cases must
// land in row 4.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ScreenTypes,
    ::testing::Values(FrameCase{1080, 2160, 0, 1600, 1.0f},      // exactly 2
                      FrameCase{1080, 2340, 0, 1733.33f, 1.0f},  // taller than 2
                      FrameCase{1080, 1920, 1, 1416, 1.0f},      // 1.777
                      FrameCase{800, 1400, 1, 1416, 1.0f},       // exactly 1.75
                      FrameCase{1000, 1749, 2, 1308, 1.0f},      // just under 1.75
                      FrameCase{1080, 1800, 2, 1308, 1.0f},      // 1.666
                      FrameCase{1000, 1636, 2, 1308, 1.0f},
                      // 1.635 as a float lies below 1.635 as a double: the shorter row.
                      FrameCase{1000, 1635, 3, 1200, 0.9f},
                      FrameCase{1080, 1650, 3, 1200, 0.9f},    // 1.5277
                      FrameCase{800, 1200, 3, 1200, 0.9f},     // exactly 1.5
                      FrameCase{1000, 1499, 4, 1064, 0.751f},  // just under 1.5
                      FrameCase{1536, 2048, 4, 1064, 0.751f},  // tablet, 1.333
                      FrameCase{1920, 1080, 4, 1064, 0.751f},  // landscape
                      FrameCase{0, 1920, 4, 1064, 0.751f},     // no area: still a finite row
                      FrameCase{0, 0, 4, 1064, 0.751f}));

// The two frames differ by one unit of width, and 800 itself still takes the small set.
TEST(AssetFolder, WiderThan800UsesTheLargeAssets) {
    const ScreenSetup small = ScreenSetup::forFrame(800, 1280);
    EXPECT_EQ(small.assetFolder, "w800");
    EXPECT_FLOAT_EQ(small.contentScaleFactor, 1);
    EXPECT_FALSE(small.largeAssets);

    const ScreenSetup large = ScreenSetup::forFrame(801, 1280);
    EXPECT_EQ(large.assetFolder, "w1600");
    EXPECT_FLOAT_EQ(large.contentScaleFactor, 2);
    EXPECT_TRUE(large.largeAssets);
}

}  // namespace
