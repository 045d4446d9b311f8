// GameStart: the start entry, the one function a host calls after loading the game, and the
// process-wide owner of the application delegate. The desktop game and the headless runner both
// start here. It wires the host's callbacks to their handlers (HostCallbacks), points the file
// utilities at the assets, and creates the delegate, whose launch runs the splash; the splash
// hands over to the home screen, so both executables start where a player starts.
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

    // The application's names for its files: its folder in the per-user data folder (each
    // executable gives it to engine::FileUtils before it touches a file), and its settings file
    // with the environment variable that may name another one.
    static constexpr const char* kDataFolder = "wordchain";
    static constexpr const char* kSettingsFile = "settings.json";
    static constexpr const char* kSettingsVariable = "WORDCHAIN_SETTINGS";

    static AppDelegate* startEntry();
    // Points the file utilities at the game's data; the start entry does it too. Logs nothing, so
    // that an executable can read the data to check its arguments before the game says a word.
    static void addAssetSearchPaths();
    static AppDelegate* getDelegate();
    // Deletes the delegate (shutting the audio down).
    static void shutdown();
};
