// The keyboard drawn offscreen on each screen type's design size, mid-turn with the suggestion
// strip open, saved as keyboard_<type>.png in the test's build folder for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/SdlBackend.h"
#include "tests/match/KeyboardFixture.h"

namespace keyboardtest {
namespace {

using KeyboardRender = KeyboardFixture;

// Draws one keyboard per screen type and checks that its touchable nodes lie within the screen.
// Each case pairs a type with the design height it is drawn at. The test restarts the engine at
// that size, plays into a turn, saves the frame and then measures the nodes.
struct ScreenCase {
    int screenType;
    float designHeight;
    bool online;
};

class ScreenKeyboard : public KeyboardRender, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenKeyboard, EachScreenTypeDrawsTheWholeKeyboard) {
    const ScreenCase& c = GetParam();
    // SetUp has already started an engine at the default height, so it is started again at this
    // case's height before the keyboard is made.
    startEngine({800, c.designHeight});
    Setup setup;
    setup.screenType = c.screenType;
    setup.online = c.online;
    makeKeyboard(setup);
    const engine::Size design{800, c.designHeight};
    auto backend = engine::render::SdlBackend::createOffscreen(
        400, static_cast<int>(c.designHeight / 2), design);
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    keyboard_->clearText("c");
    type("ar");
    tapNode(keyboard_->getAutoCompleteButton());
    keyboard_->showOpponentTypingAnimation(true);
    harness().advance(0.5f);
    const std::string file =
        std::string(WG_TEST_BINARY_DIR) + "/keyboard_" + std::to_string(c.screenType) + ".png";
    ASSERT_TRUE(backend->saveFrame(file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // Everything the player touches lies on the screen.
    for (engine::Node* node : keyboard_->getTouchables()) {
        // The box is in the parent's points, and converting it through keyboard_ relies on the
        // touchables being its direct children.
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 low = keyboard_->convertToWorldSpace(box.origin);
        const engine::Vec2 high = keyboard_->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        // Two points of overhang are allowed at each side of the 800 point width, none at the
        // bottom.
        EXPECT_GE(low.x, -2) << node->getName();
        EXPECT_LE(high.x, 802) << node->getName();
        EXPECT_GE(low.y, 0) << node->getName();
    }
    // Dropped while the director it was attached to is still there, before TearDown takes the
    // harness away.
    backend.reset();
}

const ScreenCase kScreenCases[] = {
    {0, 1600, false}, {1, 1416, false}, {2, 1308, true}, {3, 1200, false}, {4, 1064, false}};

INSTANTIATE_TEST_SUITE_P(ScreenTypes, ScreenKeyboard, ::testing::ValuesIn(kScreenCases));

}  // namespace
}  // namespace keyboardtest
