// HostLaunch: what the person starting the desktop game asked its host to tell the game, sent the
// way a phone's host would send it: the remote configuration and the consent prompt at once (a
// prompt during the splash waits for it to end, and the terms screen then follows the splash), the
// game parameters and a deep link once the first screen after the splash and the terms is up,
// since a custom message or a video's reward shows on a screen's overlay (the splash has none) and
// should not stand in the way of the player's answer to the terms.
//
// Promises: the remote configuration and the game parameters are sent also when no file is named
// (the host's default files, when they are there); the later messages are sent once, and never
// while the splash, the terms screen or a fade is on screen.
// Thread rules: main thread only, after the engine has launched; the host must outlive the
// director, on whose scheduler the later messages wait.
#pragma once

#include <string>

class DesktopHost;

class HostLaunch {
public:
    struct Options {
        // "" for the host's default file.
        std::string remoteConfig;
        std::string gameParameters;
        // "" for none.
        std::string deepLink;
        bool consent = false;
    };

    // The scheme of every deep link the game understands.
    static constexpr const char* kDeepLinkScheme = "gsp://";

    HostLaunch() = delete;

    static void start(DesktopHost& host, const Options& options);
    // A screen after the splash and the terms screen is up, out of any fade.
    static bool isPastStart();
};
