/*
 * Opening a window creates the backend first, then ties SDL's text input to the soft keyboard;
 * after that, each poll empties SDL's queue into the input object.
 */
#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include "engine/input/SoftKeyboard.h"

namespace engine::render {

namespace {

void followKeyboard(bool shown) {
    if (shown)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           const Size& designSize) {
    auto backend = SdlBackend::createWindow(title, width, height, designSize);
    if (!backend) return nullptr;
    // SDL starts text input with the video; it follows the soft keyboard from here on.
    SoftKeyboard& keyboard = SoftKeyboard::getInstance();
    followKeyboard(keyboard.isShown());
    keyboard.setVisibilityObserver(followKeyboard);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(backend)));
}

SdlWindow::~SdlWindow() {
    // The observer calls into SDL, so it goes before the members, and with them the backend, are
    // destroyed.
    SoftKeyboard::getInstance().setVisibilityObserver(nullptr);
}

bool SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) input_.handleEvent(event);
    // Checked after the queue is empty, so events behind a quit are still handled.
    return !input_.isClosed();
}

}  // namespace engine::render
