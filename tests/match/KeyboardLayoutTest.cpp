// The keyboard as the player sees it: the hint count stands clear of the button's own text, the
// button stands above the input field rather than behind it, and the word timer's bar shows in a
// colour that stands out from the field it runs over.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/VLabel.h"
#include "engine/render/SdlBackend.h"
#include "engine/ui/ProgressBar.h"
#include "match/VKeyboardMetrics.h"
#include "tests/match/InkBox.h"
#include "tests/match/KeyboardFixture.h"

namespace keyboardtest {
namespace {

using layouttest::contrast;
using layouttest::kInkContrast;

// Reads as a gap between two words on the button, in the button's points.
constexpr float kGap = 12;

struct CountCase {
    const char* name;
    int hints;
    // Something typed: the button shows its "on" picture.
    bool typed;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class HintCount : public KeyboardFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(HintCount, StandsClearOfTheButtonsText) {
    const CountCase& c = GetParam();
    Setup setup;
    setup.hints = c.hints;
    makeKeyboard(setup);
    keyboard_->clearText("c");
    if (c.typed) type("a");
    engine::Sprite* button = keyboard_->getAutoCompleteButton();
    const char* picture = c.typed ? VKeyboard::kAutoCompleteOn : VKeyboard::kAutoCompleteOff;
    ASSERT_TRUE(shows(button, picture));

    const engine::Rect text = layouttest::pictureInk(button, picture);
    ASSERT_GT(text.size.width, 0) << "the picture draws its text";
    VLabel* count = keyboard_->getHintCountLabel();
    ASSERT_EQ(count->getString(), std::to_string(c.hints));
    const engine::Rect countBox = count->getBoundingBox();
    EXPECT_GE(countBox.getMinX() - text.getMaxX(), kGap)
        << "the text ends at " << text.getMaxX() << ", the count begins at " << countBox.getMinX();
    EXPECT_LE(countBox.getMaxX(), button->getContentSize().width) << "the count is on the button";
}

INSTANTIATE_TEST_SUITE_P(Counts, HintCount,
                         ::testing::Values(CountCase{"OneHint", 1, false},
                                           CountCase{"FiveHintsTyping", 5, true},
                                           CountCase{"TenHints", 10, false},
                                           CountCase{"NinetyNineHintsTyping", 99, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenTypes : public KeyboardFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenTypes, TheAutoCompleteButtonStandsAboveTheInputField) {
    Setup setup;
    setup.screenType = GetParam();
    makeKeyboard(setup);
    const engine::Rect button = keyboard_->getAutoCompleteButton()->getBoundingBox();
    const engine::Rect field = keyboard_->getInputField()->getBoundingBox();
    EXPECT_GE(button.getMinY(), field.getMaxY()) << "the button's bottom is at " << button.getMinY()
                                                 << ", the field's top at " << field.getMaxY();
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenTypes,
                         ::testing::Range(0, keyboard_metrics::kScreenTypes),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// Half way through the turn the bar covers the half of the field nearer the enter key, in a
// colour the eye tells from the field's at once; the other half still shows the field. The frame
// is saved as timer_half.png in the test's build folder.
using KeyboardTimerBar = KeyboardFixture;

TEST_F(KeyboardTimerBar, HalfWayThroughTheTurnShowsOverHalfTheField) {
    makeKeyboard();
    keyboard_->clearText("c");
    harness().advanceUntil([this] { return keyboard_->getElapsed() >= 10; }, 11);
    const engine::Size design{800, 1416};
    auto backend = engine::render::SdlBackend::createOffscreen(400, 708, design);
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    harness().frame();
    ASSERT_NEAR(keyboard_->getTimerBar()->getPercentage(), 52, 1.5);

    const engine::Rect field = keyboard_->getInputField()->getBoundingBox();
    // Below the typed text, and away from the enter key and the field's round ends.
    const float y = field.getMinY() + field.size.height * 0.2f;
    const auto colourAt = [&](float fraction) {
        const engine::Vec2 local(field.getMinX() + field.size.width * fraction, y);
        return backend->readDesignPoint(keyboard_->convertToWorldSpace(local));
    };
    const engine::Color4B unused = colourAt(0.3f);
    const engine::Color4B spent = colourAt(0.7f);
    EXPECT_LT(contrast(unused, engine::Color4B(255, 255, 255, 255)), 20) << "the field shows";
    EXPECT_GE(contrast(spent, unused), kInkContrast)
        << "bar (" << int(spent.r) << ", " << int(spent.g) << ", " << int(spent.b)
        << ") over field (" << int(unused.r) << ", " << int(unused.g) << ", " << int(unused.b)
        << ")";
    // For a look: the keyboard half way through a turn.
    EXPECT_TRUE(backend->saveFrame(std::string(WG_TEST_BINARY_DIR) + "/timer_half.png"));
    backend.reset();
}

}  // namespace
}  // namespace keyboardtest
