/*
 * Checks how dialogs take touches, show, hide and replace one another on the screen's overlay. The
 * screen and its dialogs write clicks, dismissals and the hidden hook to one shared log, so
 * comparing the whole log proves what stayed silent as well as what was reported. Time moves only
 * through the harness, which lets a test stop midway through a pop-out or run past its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventNames.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/NineSliceSprite.h"
#include "tests/core/ScreenFixture.h"

namespace {

using screentest::box;
using screentest::Log;
using screentest::ScreenFixture;
using screentest::TestDialog;

class Dialogs : public ScreenFixture {};

// A shown dialog with two buttons, 0 and 1, one untagged button, and a screen button beneath it.
class DialogTouches : public ScreenFixture {
protected:
    // The base goes first, as it makes the screen and the overlay used here. The screen's button
    // fills 800 × 1200, so a touch that the dialog let through would log a click with tag 9.
    void SetUp() override {
        ScreenFixture::SetUp();
        screen_->addButton(box(0, 0, 800, 1200, 9));
        dialog_ = TestDialog::create(overlay(), "dialog", &log_);
        first_ = dialog_->addButton(box(100, 100, 200, 100, 0));
        second_ = dialog_->addButton(box(500, 100, 200, 100, 1));
        untagged_ = dialog_->addButton(box(100, 500, 200, 100, ButtonList::kInactiveTag));
        dialog_->show();
        harness_.advance(0.3f);
    }

    // Buttons are children of the dialog's background, so their centre is worked out in their own
    // space and then converted to the world space that touches use. It holds once the pop-in has
    // ended and the scale is final.
    engine::Vec2 centreOf(const engine::Node* node) const {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    TestDialog* dialog_ = nullptr;
    engine::Node* first_ = nullptr;
    engine::Node* second_ = nullptr;
    engine::Node* untagged_ = nullptr;
};

TEST_F(DialogTouches, ReportsOnlyTapsThatBeginAndEndOnOneTaggedButton) {
    const engine::Vec2 first = centreOf(first_);
    const engine::Vec2 second = centreOf(second_);
    const engine::Vec2 untagged = centreOf(untagged_);
    const engine::Vec2 outside(790, 1190);
    struct Case {
        const char* what;
        std::vector<engine::Vec2> touches;  // pairs: down, up
        Log expected;
    };
    const std::vector<Case> cases = {
        {"a button", {first, first}, {"dialog click 0"}},
        {"the other button", {second, second}, {"dialog click 1"}},
        {"untagged button", {untagged, untagged}, {}},
        // Swallowed: the screen's button beneath hears nothing.
        {"outside every button", {outside, outside}, {}},
        {"ends elsewhere", {first, outside}, {}},
        // The first touch left its button; the second only ends on it.
        {"a later touch ending on the button left", {first, outside, outside, first}, {}},
        {"begins on one, ends on the other", {first, second}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One dialog serves all cases and only the log is reset, so a press remembered from one
        // case could show up in the next.
        log_.clear();
        for (std::size_t i = 0; i + 1 < c.touches.size(); i += 2) {
            harness_.touchDown(c.touches[i]);
            harness_.touchUp(c.touches[i + 1]);
        }
        EXPECT_EQ(log_, c.expected);
    }
}

TEST_F(DialogTouches, NothingBelowHearsATouchWhileTheDialogIsUp) {
    auto below = engine::RefPtr(engine::EventListenerTouchOneByOne::create());
    below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        log_.push_back("below");
        return true;
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(below.get(), 10);
    harness_.tap({790, 1190});
    EXPECT_TRUE(log_.empty());

    // Once it has hidden, the screen and what lies below get their touches again.
    dialog_->hide();
    harness_.advance(0.3f);
    harness_.tap({790, 1190});
    // The screen's button takes this tap, and the listener at priority 10 adds no entry of its
    // own.
    EXPECT_EQ(log_, (Log{"dialog hidden", "screen click 9"}));
    // The callback captures this test object, so it has to leave the dispatcher before the test is
    // destroyed.
    dispatcher->removeEventListener(below.get());
}

TEST_F(Dialogs, ShowAndHideStartOnceAndTheHookRunsOnceAfterThePopOut) {
    TestDialog* dialog = TestDialog::create(overlay(), "dialog", &log_);
    // Hiding takes the dialog off the overlay, so this reference keeps it alive for the checks
    // that follow.
    engine::RefPtr<TestDialog> kept = dialog;
    EXPECT_FALSE(dialog->hide());
    EXPECT_TRUE(dialog->show());
    EXPECT_FALSE(dialog->show());
    harness_.advance(0.3f);
    EXPECT_FLOAT_EQ(dialog->getBackground()->getScale(), dialog->getShownScale());
    EXPECT_EQ(overlay()->getOpacity(), 175);

    EXPECT_TRUE(dialog->hide());
    EXPECT_FALSE(dialog->hide());
    // After 0.1 seconds the pop-out is still running and the hook must not have run; 0.2 more
    // takes it past the end.
    harness_.advance(0.1f);
    EXPECT_TRUE(log_.empty());
    harness_.advance(0.2f);
    EXPECT_EQ(log_, (Log{"dialog hidden"}));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(overlay()->getOpacity(), 0);
    // One sound each, though show was called twice and hide three times: a refused call is silent.
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{"play sounds/GSpar_Popup_Open.mp3",
                                                     "play sounds/GSpar_Popup_Close.mp3"}));
}

TEST_F(Dialogs, ASecondDialogRemovesTheFirstAtOnceWithoutItsHook) {
    struct Case {
        const char* what;
        bool firstHiding;  // the first dialog is in its pop-out when the second is built
    };
    for (const Case c : {Case{"shown", false}, Case{"hiding", true}}) {
        SCOPED_TRACE(c.what);
        log_.clear();
        TestDialog* first = showDialog("first");
        if (c.firstHiding) first->hide();
        engine::RefPtr<TestDialog> kept = first;
        // Building the second dialog is enough to remove the first, before show is called. The
        // reference in kept allows the first to be asked about its state afterwards.
        TestDialog* second = TestDialog::create(overlay(), "second", &log_);
        EXPECT_EQ(overlay()->getChildren(), (std::vector<engine::Node*>{second}));
        EXPECT_FALSE(first->isRunning());

        second->show();
        // This outlasts the first dialog's pop-out, so a late hook would be in the log by now.
        harness_.advance(1);
        EXPECT_TRUE(log_.empty());
        // The second dialog's dimming holds, whatever fade the first had started.
        EXPECT_EQ(overlay()->getOpacity(), 175);
        // Back goes to the dialog and not to the screen, and the hide it starts clears the overlay
        // for the next round.
        harness_.pressBack();
        harness_.advance(0.3f);
        EXPECT_EQ(log_, (Log{"second dismiss", "second hidden"}));
    }
}

}  // namespace
