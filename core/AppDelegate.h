// AppDelegate: the application's side of the engine's lifecycle. At launch it picks the asset
// folder and the design resolution from the frame, initialises VGame and runs the first scene;
// going to the background and coming back pause and resume the frame loop and the audio and are
// announced on the event bus as "EVENT_APP_PAUSE" and "EVENT_APP_RESUME".
//
// Promises: when the background step returns, whatever the game (its pause listeners included)
// has asked to save is on storage, since a phone may end a background process without warning.
// The delegate holds
// no state of its own; its destructor shuts the audio down. Exactly one exists per process (the
// start entry owns it and registers it with engine::Application, which reports the lifecycle).
// Thread rules: main thread only.
#pragma once

#include "engine/base/ApplicationDelegate.h"

class AppDelegate : public engine::ApplicationDelegate {
public:
    struct ContextAttributes {
        int red = 8;
        int green = 8;
        int blue = 8;
        int alpha = 8;
        int depth = 24;
        int stencil = 8;
        int multisamplingCount = 0;
    };

    static constexpr float kFrameInterval = 1.0f / 60;
    static constexpr const char* kWindowTitle = "Glyphspar";

    AppDelegate() = default;
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    ContextAttributes initGLContextAttrs() const { return {}; }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
