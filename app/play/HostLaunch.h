// HostLaunch: what the person starting the desktop game asked its host to tell the game: the
// remote configuration and the consent prompt at start, the game parameters and a deep link once
// the first screen after the splash is up, since a custom message or a video's reward shows on a
// screen's overlay and the splash has none.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <utility>

class DesktopHost;

class HostLaunch {
public:
    struct Options {
        // "" for the host's default files.
        std::string remoteConfig;
        std::string gameParameters;
        std::string deepLink;
        bool consent = false;
    };

    HostLaunch(DesktopHost& host, Options options) : host_(host), options_(std::move(options)) {}

    // Once the engine has launched.
    void start();
    // Once a frame.
    void onFrame();

private:
    DesktopHost& host_;
    Options options_;
    bool delivered_ = false;
};
