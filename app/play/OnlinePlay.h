// OnlinePlay: what --online adds to the two executables once the game has started on the desktop
// host (the settings are loaded): the host listens for the pushes that the match server on this
// machine delivers to its folder, the friend of a challenge is looked up among this machine's
// players, and an OnlinePlayer takes the game from the start-up screens to the match, straight or
// through the lobby, answering a challenge that comes as the options say. The
// headless runner's whole online run is here too; the window's loop stays with the window.
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/play/MatchAutoPlayer.h"

struct MatchOptions;
class OnlinePlayer;

class OnlinePlay {
public:
    // The delivery folder in the match server's data folder.
    static constexpr const char* kPushFolder = "pushes/";
    // Far more than a search and a match take; a run still going then counts as failed.
    static constexpr long kMaxFrames = 60L * 60 * 20;
    static constexpr int kHeadlessFramesPerTap = 2;

    using Perform = void (*)(const MatchAutoPlayer::Action& action);

    // nullptr, with the reason, when the challenge cannot be made.
    static std::unique_ptr<OnlinePlayer> begin(const MatchOptions& options, bool autoplay,
                                               int framesPerTap, std::FILE* log,
                                               std::string& error);
    // Plays the whole online run without a display on the wall clock, each action done by
    // perform; the exit status.
    static int playHeadless(const MatchOptions& options, Perform perform);
};
