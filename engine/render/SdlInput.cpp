/*
 * One switch takes each SDL event and forwards it to the director's event dispatcher, the soft
 * keyboard or the application, leaving key presses and window changes to two helpers. Pointer
 * positions become design points on the way. Only the held-button flag, the last touch point and
 * the closed flag outlive a call, so events have to arrive in the order SDL delivered them.
 */
#include "engine/render/SdlInput.h"

#include <SDL.h>

#include "engine/base/Application.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine::render {

namespace {

// The mouse is the one finger of the desktop.
constexpr int kMouseTouchId = 0;
const char* const kReturnText = "\n";

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

void SdlInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            mousePoint_ = designPoint(event.button.x, event.button.y);
            dispatcher()->dispatchTouchBegan(kMouseTouchId, mousePoint_);
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is hovering, which has no touch to move.
            if (!mouseDown_) break;
            mousePoint_ = designPoint(event.motion.x, event.motion.y);
            dispatcher()->dispatchTouchMoved(kMouseTouchId, mousePoint_);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here. Once a minimise has cancelled the
            // touch the flag is false, so a late release is dropped and the touch is not finished
            // twice.
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            dispatcher()->dispatchTouchEnded(kMouseTouchId,
                                             designPoint(event.button.x, event.button.y));
            break;
        case SDL_KEYDOWN:
            handleKeyDown(event);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                dispatcher()->dispatchKeyReleased(KeyCode::KEY_BACK);
            break;
        case SDL_TEXTINPUT:
            SoftKeyboard::getInstance().insertText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        default:
            break;
    }
}

Vec2 SdlInput::designPoint(int x, int y) const {
    return backend_.pixelToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void SdlInput::handleKeyDown(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    SoftKeyboard& keyboard = SoftKeyboard::getInstance();
    if (key == SDLK_ESCAPE) {
        // SDL repeats key-down while a key is held. Dropping the repeats gives one press per hold,
        // matching the single release sent on key-up.
        if (!event.key.repeat) dispatcher()->dispatchKeyPressed(KeyCode::KEY_BACK);
    } else if (keyboard.isShown() && key == SDLK_BACKSPACE) {
        // Repeats do pass here, so holding Backspace goes on deleting.
        keyboard.deleteBackward();
    } else if (keyboard.isShown() && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        keyboard.insertText(kReturnText);
    }
}

void SdlInput::handleWindowEvent(const SDL_Event& event) {
    if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (mouseDown_) {
            mouseDown_ = false;
            // A window event carries no pointer position, so the touch is cancelled at its last
            // known point, before the application goes to the background.
            dispatcher()->dispatchTouchCancelled(kMouseTouchId, mousePoint_);
        }
        Application::getInstance().enterBackground();
    } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
        Application::getInstance().enterForeground();
    }
}

}  // namespace engine::render
