// ApplicationDelegate: what the game does at the application's lifecycle events. The game's
// delegate registers with Application, which calls it.
//
// Thread rules: called on the main thread only.
#pragma once

namespace engine {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // False when the game cannot start; the frame loop then never runs.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
