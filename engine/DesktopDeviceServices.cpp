/*
 * Carries out the device services with SDL and with the attached render backend. Only the capture
 * needs that backend: it waits for the next frame, and its callback reports whether the picture
 * was saved.
 */
#include "engine/platform/DesktopDeviceServices.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/SdlBackend.h"

namespace engine {

void DesktopDeviceServices::openURL(const std::string& url) {
    // SDL hands the address to the desktop's opener as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        log("openURL: cannot open %s: %s", url.c_str(), SDL_GetError());
}

void DesktopDeviceServices::showMessageBox(const std::string& message, const std::string& title) {
    render::SdlBackend* backend = render::SdlBackend::attached();
    // A null window is allowed: the message box then has no parent.
    SDL_Window* window = backend ? backend->getWindow() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                 window) != 0)
        log("message box: %s: %s", title.c_str(), message.c_str());
}

void DesktopDeviceServices::captureScreen(const std::string& path, CaptureCallback callback) {
    if (!render::SdlBackend::attached()) {
        log("captureScreen: nothing is drawn, so there is no screen to capture");
        // The failure is queued instead of reported at once, so here too the callback runs only
        // after captureScreen() has returned.
        performInMainThread([callback, path] {
            if (callback) callback(false, path);
        });
        return;
    }
    render::SdlBackend::runAfterNextFrame([callback, path](render::SdlBackend& backend) {
        // The file is written inside the backend's after-frame hook, when there is a finished
        // frame to save.
        const bool saved = backend.saveFrame(path);
        if (callback) callback(saved, path);
    });
}

}  // namespace engine
