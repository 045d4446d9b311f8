#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SoftKeyboard.h"

namespace engine::render {

namespace {

// The mouse is the one finger of the desktop.
constexpr int kMouseTouchId = 0;
const char* const kReturnText = "\n";

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           const Size& designSize) {
    auto backend = SdlBackend::createWindow(title, width, height, designSize);
    if (!backend) return nullptr;
    SDL_StopTextInput();
    SoftKeyboard::instance().setVisibilityObserver([](bool shown) {
        if (shown)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(backend)));
}

SdlWindow::~SdlWindow() {
    SoftKeyboard::instance().setVisibilityObserver(nullptr);
}

bool SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    return !closed_;
}

void SdlWindow::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            dispatcher()->dispatchTouchBegan(
                kMouseTouchId, backend_->pixelToDesign(Vec2(static_cast<float>(event.button.x),
                                                            static_cast<float>(event.button.y))));
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown_) break;
            dispatcher()->dispatchTouchMoved(
                kMouseTouchId, backend_->pixelToDesign(Vec2(static_cast<float>(event.motion.x),
                                                            static_cast<float>(event.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            dispatcher()->dispatchTouchEnded(
                kMouseTouchId, backend_->pixelToDesign(Vec2(static_cast<float>(event.button.x),
                                                            static_cast<float>(event.button.y))));
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            SoftKeyboard& keyboard = SoftKeyboard::instance();
            if (key == SDLK_ESCAPE) {
                if (!event.key.repeat) dispatcher()->dispatchKeyPressed(KeyCode::KEY_BACK);
            } else if (keyboard.isShown() && key == SDLK_BACKSPACE) {
                keyboard.deleteBackward();
            } else if (keyboard.isShown() && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                keyboard.insertText(kReturnText);
            }
            break;
        }
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                dispatcher()->dispatchKeyReleased(KeyCode::KEY_BACK);
            break;
        case SDL_TEXTINPUT:
            SoftKeyboard::instance().insertText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Application::instance().enterBackground();
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                Application::instance().enterForeground();
            break;
        default:
            break;
    }
}

}  // namespace engine::render
