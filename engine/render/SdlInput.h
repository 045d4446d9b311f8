// render::SdlInput: turns SDL's events into the engine's input, for the desktop window: the left
// mouse button into touch 0 (in design points), Escape into the back key, typed text, Backspace
// and Return into soft-keyboard input while the keyboard is shown, closing into the end of the
// loop, minimising and restoring into the lifecycle's background and foreground. It needs no
// display: it only reads the events it is given, so tests feed it SDL_Event values directly.
//
// Promises: a held mouse button does not outlive a minimise: its touch is cancelled, because the
// release would come to a window that no longer sees the pointer.
//
// Thread rules: main thread only.
#pragma once

#include "engine/base/Types.h"

union SDL_Event;

namespace engine::render {

class SdlBackend;

class SdlInput {
public:
    // backend maps window pixels to design points; it must outlive this object.
    explicit SdlInput(const SdlBackend& backend) : backend_(backend) {}

    void handleEvent(const SDL_Event& event);
    // True once the window was asked to close.
    bool isClosed() const { return closed_; }

private:
    void handleKeyDown(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    Vec2 designPoint(int x, int y) const;

    const SdlBackend& backend_;
    bool mouseDown_ = false;
    Vec2 mousePoint_;
    bool closed_ = false;
};

}  // namespace engine::render
