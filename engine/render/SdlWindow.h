// render::SdlWindow: the desktop game's window. It draws through a window SdlBackend and hands the
// window's events to an SdlInput, which turns them into the engine's input; it starts and stops
// SDL's text input as the soft keyboard is shown and hidden, so typed text arrives only while an
// input is attached.
//
// Thread rules: main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/SdlBackend.h"
#include "engine/render/SdlInput.h"

namespace engine::render {

class SdlWindow {
public:
    // nullptr when no window can be opened (no display), logged.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           const Size& designSize);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SdlBackend& getBackend() { return *backend_; }
    // Handles every pending event; false once the window was closed.
    bool pollEvents();
    bool isClosed() const { return input_.isClosed(); }

private:
    explicit SdlWindow(std::unique_ptr<SdlBackend> backend)
        : backend_(std::move(backend)), input_(*backend_) {}

    std::unique_ptr<SdlBackend> backend_;
    SdlInput input_;
};

}  // namespace engine::render
