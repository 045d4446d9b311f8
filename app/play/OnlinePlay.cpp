/*
 * Sets up an online run and, without a display, plays it to its end. begin() translates the
 * command-line options into the player's own, finds a challenged friend and lets the desktop host
 * listen for pushes; playHeadless() runs the game loop around that player and turns its final
 * state into an exit status.
 */
#include "app/play/OnlinePlay.h"

#include <optional>

#include "app/play/LocalPlayer.h"
#include "app/play/MatchOptions.h"
#include "app/play/OnlinePlayer.h"
#include "app/start/PlayerFolder.h"
#include "core/SettingKeys.h"
#include "engine/platform/Loop.h"
#include "engine/platform/RealTimePlatform.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"

namespace {

// Ends in exactly the slash that kPushFolder needs in front of it: "data" becomes "data/", which
// gives "data/pushes/". An empty setting falls back to the game's writable folder.
std::string serverFolder() {
    std::string folder =
        engine::Settings::getInstance().getString(settingkeys::MATCH_SERVER_FOLDER);
    if (folder.empty()) folder = engine::FileUtils::getInstance()->getWritablePath();
    if (!folder.ends_with('/')) folder.push_back('/');
    return folder;
}

}  // namespace

std::unique_ptr<OnlinePlayer> OnlinePlay::begin(const MatchOptions& options, bool autoplay,
                                                int framesPerTap, std::FILE* log,
                                                std::string& error) {
    OnlinePlayer::Options online;
    online.autoplay = autoplay;
    online.framesPerTap = framesPerTap;
    online.rematch = options.rematch;
    online.lobby = options.lobby;
    if (options.answer == MatchOptions::kDecline) {
        online.answer = OnlinePlayer::Answer::kDecline;
    } else if (options.answer == MatchOptions::kClose) {
        online.answer = OnlinePlayer::Answer::kClose;
    }
    if (!options.challenge.empty()) {
        LocalPlayer friendPlayer;
        // A friend who cannot be found ends the set-up before the host starts to listen; find() is
        // handed error for the reason.
        if (!LocalPlayer::find(options.challenge, PlayerFolder::userFolder(), friendPlayer,
                               error)) {
            return nullptr;
        }
        online.challenge = friendPlayer;
    }
    // Another kind of host makes the cast null, and the run goes on without listening.
    if (auto* host = dynamic_cast<DesktopHost*>(JNIHelper::getHost())) {
        host->listenForPushes(serverFolder() + kPushFolder);
    }
    return std::make_unique<OnlinePlayer>(log, std::move(online));
}

int OnlinePlay::playHeadless(const MatchOptions& options, Perform perform) {
    std::string error;
    std::unique_ptr<OnlinePlayer> player =
        begin(options, true, kHeadlessFramesPerTap, stdout, error);
    if (!player) {
        std::fprintf(stderr, "--challenge %s: %s\n", options.challenge.c_str(), error.c_str());
        return 1;
    }
    engine::RealTimePlatform platform;
    // The action is performed before the end is tested, so the last one is not lost.
    engine::run(platform, {.frames = kMaxFrames, .afterFrame = [&](long) {
                               perform(player->next());
                               return !player->isDone();
                           }});
    std::fflush(stdout);
    if (!player->isDone()) std::fprintf(stderr, "the online run did not end\n");
    // A run cut off after kMaxFrames (60 * 60 * 20 = 72000) is not done, so it exits with 1 just
    // like a failed one.
    return player->isDone() && !player->hasFailed() ? 0 : 1;
}
