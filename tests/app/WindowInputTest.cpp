// The window's input without a display: SDL events, built as SDL would deliver them, go through
// the window's translation into the engine's back key, soft keyboard, lifecycle and touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SdlEvents.h"
#include "engine/base/Application.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "tests/harness/Harness.h"

namespace {

using apptest::keyDown;
using apptest::keyUp;
using apptest::Log;
using apptest::mouse;
using apptest::RecordingInput;
using apptest::RecordingLifecycle;
using apptest::typed;
using apptest::window;

// Window pixel (300, 600) of the 400 x 640 frame is design point (600, 80) of 800 x 1280.
constexpr int kFrameWidth = 400, kFrameHeight = 640;
const engine::Size kDesignSize(800, 1280);
// The frame is half the design size and its y runs downwards, so x becomes 300 * 2 = 600 and y
// becomes (640 - 600) * 2 = 80. By the same rule the window's corner (0, 0) is design point (0,
// 1280).
constexpr int kPressX = 300, kPressY = 600;

// Coordinates are cut to whole numbers so that a log entry can be compared as plain text.
std::string touchText(const char* what, const engine::Touch* touch) {
    return std::string("touch ") + what + " (" +
           std::to_string(static_cast<int>(touch->getLocation().x)) + ", " +
           std::to_string(static_cast<int>(touch->getLocation().y)) + ")";
}

// Funnels all that the engine reports into log_: lifecycle changes and typed text through the two
// recorders, back key and touches through listeners registered in SetUp. A test then feeds SDL
// events to windowInput_ and compares the log, which checks order and count as well as content.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::getInstance().setDelegate(&lifecycle_);
        engine::Application::getInstance().launch();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
            // Other keys are ignored here, so a letter key that reaches the engine as a key leaves
            // no entry.
            if (key == engine::KeyCode::KEY_BACK) log_.push_back("back pressed");
        };
        keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
            if (key == engine::KeyCode::KEY_BACK) log_.push_back("back released");
        };
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            log_.push_back(touchText("began", touch));
            // Claims the touch, so that its end or cancellation is reported to this listener as
            // well.
            return true;
        };
        touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            log_.push_back(touchText("ended", touch));
        };
        touches->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
            log_.push_back(touchText("cancelled", touch));
        };
        dispatcher->addEventListenerWithFixedPriority(touches, 1);
    }
    // Runs while the members still exist, so the application is reset before lifecycle_, its
    // delegate, is destroyed.
    void TearDown() override { engine::Application::getInstance().reset(); }

    engine::testing::Harness harness_;
    // Members are built in the order declared: log_ has to come before the two recorders that
    // write to it, and backend_ before windowInput_, which is constructed from it.
    Log log_;
    RecordingLifecycle lifecycle_{log_};
    RecordingInput input_{log_};
    std::unique_ptr<engine::render::SdlBackend> backend_ =
        engine::render::SdlBackend::createOffscreen(kFrameWidth, kFrameHeight, kDesignSize);
    engine::render::SdlInput windowInput_{*backend_};
};

TEST_F(WindowInput, EventsBecomeTheEnginesInput) {
    // All rows run through the same windowInput_, which remembers a minimise and a held button
    // from one event to the next. Each row therefore ends with the window restored and Escape and
    // the mouse button released, and a new row should do the same. In the last row the motion and
    // release after the cancellation log nothing, and only the next press starts a touch again, at
    // (0, 1280).
    const struct Case {
        const char* name;
        bool keyboardShown;
        std::vector<SDL_Event> events;
        Log expected;
    } cases[] = {
        {"Escape is one back key however long it is held",
         false,
         {keyDown(SDLK_ESCAPE), keyDown(SDLK_ESCAPE, true), keyDown(SDLK_ESCAPE, true),
          keyUp(SDLK_ESCAPE)},
         {"back pressed", "back released"}},
        {"Escape is the back key while typing too, and types nothing",
         true,
         {keyDown(SDLK_ESCAPE), keyUp(SDLK_ESCAPE)},
         {"back pressed", "back released"}},
        {"typed text, Backspace and both Return keys reach the attached input",
         true,
         {typed("h\xc3\xa9"), keyDown(SDLK_BACKSPACE), keyDown(SDLK_BACKSPACE, true),
          keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER)},
         {"typed h\xc3\xa9", "delete", "delete", "typed \n", "typed \n"}},
        {"a key press types nothing by itself: its text comes as text",
         true,
         {keyDown(SDLK_a), keyUp(SDLK_a), keyUp(SDLK_BACKSPACE)},
         {}},
        {"with no input attached nothing is typed or deleted",
         false,
         {typed("x"), keyDown(SDLK_BACKSPACE), keyDown(SDLK_RETURN)},
         {}},
        {"minimising and restoring are the background and the foreground",
         false,
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
         {"background", "foreground"}},
        {"un-maximising is no foreground and a second minimise no second background",
         false,
         {window(SDL_WINDOWEVENT_MAXIMIZED), window(SDL_WINDOWEVENT_RESTORED),
          window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
          window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_SHOWN),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_RESTORED)},
         {"background", "foreground"}},
        {"a minimise cancels the held mouse button, whose release never comes",
         false,
         {mouse(SDL_MOUSEBUTTONDOWN, kPressX, kPressY), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_RESTORED), mouse(SDL_MOUSEMOTION, 0, 0),
          mouse(SDL_MOUSEBUTTONUP, 0, 0), mouse(SDL_MOUSEBUTTONDOWN, 0, 0),
          mouse(SDL_MOUSEBUTTONUP, 0, 0)},
         {"touch began (600, 80)", "touch cancelled (600, 80)", "background", "foreground",
          "touch began (0, 1280)", "touch ended (0, 1280)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.keyboardShown) {
            ASSERT_TRUE(engine::SoftKeyboard::getInstance().attach(&input_));
        } else {
            // Takes away the input that an earlier row attached; without it the row that expects
            // typing to go nowhere would still have a receiver.
            engine::SoftKeyboard::getInstance().forget(&input_);
        }
        // Cleared after the keyboard is set up, so that only the row's own events count.
        log_.clear();
        for (const SDL_Event& event : c.events) windowInput_.handleEvent(event);
        EXPECT_EQ(log_, c.expected);
    }
}

}  // namespace
