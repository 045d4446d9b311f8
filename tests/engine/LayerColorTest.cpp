/*
 * Checks that a LayerColor fills the design resolution when no size is given, and that its fill is
 * split into a colour and an opacity which getColor4B() joins again.
 */
#include "engine/scene/LayerColor.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "tests/engine/Probe.h"

namespace {

using enginetest::EngineTest;

class LayerColorTest : public EngineTest {};

TEST_F(LayerColorTest, TakesItsColourAndOpacityFromTheFill) {
    // Set before create(), since the first layer takes its size from it.
    director()->setDesignResolutionSize(720, 1280);
    const engine::Color4B fill(10, 20, 30, 40);
    engine::LayerColor* full = engine::LayerColor::create(fill);
    engine::LayerColor* small = engine::LayerColor::create(fill, 50, 60);
    EXPECT_EQ(full->getContentSize(), engine::Size(720, 1280));
    EXPECT_TRUE(full->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(small->getContentSize(), engine::Size(50, 60));
    EXPECT_EQ(small->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(small->getOpacity(), 40);
    EXPECT_EQ(small->getColor4B(), fill);
}

}  // namespace
