// WindowPlatform: the desktop window as the frame loop's platform. Input is the window's events;
// frames are paced by the real monotonic clock, sleeping until each frame is due.
//
// Thread rules: main thread only.
#pragma once

#include "engine/platform/Platform.h"

namespace engine {

namespace render {
class SdlWindow;
}

class WindowPlatform : public Platform {
public:
    explicit WindowPlatform(render::SdlWindow& window) : window_(window) {}

    bool pollInput() override;
    double now() override;
    void waitUntil(double time) override;

private:
    render::SdlWindow& window_;
};

}  // namespace engine
