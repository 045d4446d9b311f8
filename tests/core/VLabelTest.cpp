/*
 * Builds labels in a running scene and checks the font file chosen for each weight, the centring
 * on the position, and where a colour ends up.
 */
#include <gtest/gtest.h>

#include "core/VLabel.h"
#include "engine/ui/FontCache.h"
#include "tests/core/WidgetFixture.h"

namespace {

using gametest::WidgetFixture;
using VLabelTest = WidgetFixture;

TEST_F(VLabelTest, EachWeightHasItsOwnRealFace) {
    VLabel* regular = VLabel::create("Brain power", 40, false);
    VLabel* bold = VLabel::create("Brain power", 40, true);

    EXPECT_EQ(regular->getFontFile(), VLabel::kRegularFont);
    EXPECT_EQ(bold->getFontFile(), VLabel::kBoldFont);
    auto& fonts = engine::FontCache::getInstance();
    // Two names could still resolve to one fallback face; different faces here and different
    // widths below rule that out.
    EXPECT_NE(fonts.resolve(VLabel::kRegularFont), fonts.resolve(VLabel::kBoldFont));
    EXPECT_GT(regular->getContentSize().width, 0);
    EXPECT_NE(regular->getContentSize().width, bold->getContentSize().width);
}

TEST_F(VLabelTest, IsCentredOnItsPosition) {
    // Two lines make the vertical centring apply to the whole block of text.
    VLabel* label = VLabel::create("two\nlines", 28, false);
    label->setPosition(engine::Vec2(100, 50));
    const engine::Rect box = label->getBoundingBox();

    EXPECT_FLOAT_EQ(box.getMidX(), 100);
    EXPECT_FLOAT_EQ(box.getMidY(), 50);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::CENTER);
}

TEST_F(VLabelTest, ColourGoesToTheTextAtFullOpacityNotToTheNode) {
    VLabel* label = VLabel::create("7", 28, false);
    // Set before the colour, so the alpha of 255 shows that the node's opacity of 100 is not
    // copied into the text colour.
    label->setOpacity(100);
    label->setColor(engine::Color3B(10, 20, 30));

    EXPECT_EQ(label->getTextColor(), engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(label->getOpacity(), 100);
}

}  // namespace
