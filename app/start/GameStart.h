// GameStart: the start entry, the one function a host calls after loading the game, and the
// process-wide owner of the application delegate. The desktop game and the headless runner both
// start here. It wires the game core to the folders built on it (GameLinks) and the host's
// callbacks to their handlers (HostCallbacks), points the file utilities at the
// assets, and creates the delegate.
//
// Promises: each call of startEntry installs a new delegate, registered with engine::Application
// so that the platform's launch, background and foreground reports reach it, and deletes the one
// before it; the delegate lives until shutdown() or the end of the process.
// Thread rules: main thread only.
#pragma once

class AppDelegate;

class GameStart {
public:
    GameStart() = delete;

    static AppDelegate* startEntry();
    static AppDelegate* getDelegate();
    // Deletes the delegate (shutting the audio down).
    static void shutdown();
};
