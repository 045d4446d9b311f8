// render::SdlWindow: the desktop game's window. It draws through a window SdlBackend and turns the
// window's input into the engine's: the left mouse button into touch 0, Escape into the back key,
// typed text, Backspace and Return into soft-keyboard input while the keyboard is shown, closing
// the window into the end of the loop, minimising and restoring into the lifecycle's background
// and foreground.
//
// Thread rules: main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/SdlBackend.h"

union SDL_Event;

namespace engine::render {

class SdlWindow {
public:
    // nullptr when no window can be opened (no display), logged.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           const Size& designSize);
    ~SdlWindow();

    SdlBackend& getBackend() { return *backend_; }
    // Handles every pending event; false once the window was closed.
    bool pollEvents();
    void handleEvent(const SDL_Event& event);
    bool isClosed() const { return closed_; }

private:
    explicit SdlWindow(std::unique_ptr<SdlBackend> backend) : backend_(std::move(backend)) {}

    std::unique_ptr<SdlBackend> backend_;
    bool mouseDown_ = false;
    bool closed_ = false;
};

}  // namespace engine::render
