#include <gtest/gtest.h>

#include <filesystem>

#include "core/ImageMasker.h"
#include "engine/ui/Texture2D.h"
#include "tests/core/WidgetFixture.h"

namespace {

using gametest::WidgetFixture;
using ImageMaskerTest = WidgetFixture;

constexpr const char* kMask = "icons/avatar_mask.png";  // a 180-point round placeholder
const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);

struct Probe {
    int x, y;  // pixels, rows from the top
    engine::Color4B expected;
};

void expectPixels(const engine::Texture2D* texture, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        const engine::Color4B got = texture->getPixel(p.x, p.y);
        if (p.expected.a == 0) {
            EXPECT_EQ(got.a, 0) << "at " << p.x << "," << p.y;
        } else {
            EXPECT_EQ(got, p.expected) << "at " << p.x << "," << p.y;
        }
    }
}

TEST_F(ImageMaskerTest, PictureFillsTheMaskWidthUprightAndRound) {
    const std::string picture = writePicture("square.png", 100, 100, kRed, kBlue);

    engine::Texture2D* masked = ImageMasker::getMaskedRoundSprite(picture, kMask);

    ASSERT_EQ(masked->getPixelsWide(), 180);
    ASSERT_EQ(masked->getPixelsHigh(), 180);
    const engine::Color4B clear(0, 0, 0, 0);
    expectPixels(masked, {
                             {90, 20, kRed},    // the picture's top stays on top
                             {90, 160, kBlue},  // and its bottom at the bottom
                             {20, 90, kRed},    // scaled up to the mask's full width
                             {3, 3, clear},     // cut round: the corners are gone
                             {176, 176, clear},
                         });
}

TEST_F(ImageMaskerTest, WidePictureIsScaledByWidthAndCentred) {
    const std::string picture = writePicture("wide.png", 360, 90, kRed, kBlue);

    engine::Texture2D* masked = ImageMasker::getMaskedRoundSprite(picture, kMask);

    // Scaled by one half: 180 by 45, rows 67 to 112 of the mask.
    const engine::Color4B clear(0, 0, 0, 0);
    expectPixels(masked, {{90, 40, clear}, {90, 75, kRed}, {90, 105, kBlue}, {90, 140, clear}});
}

TEST_F(ImageMaskerTest, MissingPictureStillGivesAMaskSizedTexture) {
    engine::Texture2D* masked = ImageMasker::getMaskedRoundSprite("no/such/picture.png", kMask);

    EXPECT_EQ(masked->getPixelsWide(), 180);
    EXPECT_EQ(masked->getPixel(3, 3).a, 0);
    EXPECT_GT(masked->getPixel(90, 90).a, 0);
}

}  // namespace
