// SplashScene: the first screen of every run, a plain red layer with the maker's logo and two
// turning gears, shown while the start-up work is done in a fixed order: the writable folders, the
// daily challenges, a guest identity for a player without an id, the reconnect or restore of an
// account, the analytics cohort on the first launch, the brain-power download, then every texture,
// sound and sprite sheet the later screens take from the caches.
//
// Promises:
// - The texture loads are asked for once, all together, after the start delay (3 seconds on the
//   first launch, half a second later), and the hand-over happens exactly once, after the last of
//   them has completed; a picture that cannot be loaded counts as loaded.
// - The hand-over goes to the terms screen at once when a consent prompt waits, else half a second
//   later to the screen the launch shortcut names (the lobby or the story list; the shortcut is
//   cleared), else to the home screen. A player name holding a forbidden word becomes "lion" before
//   any of them shows it.
// - A splash that is no longer on screen when its loads complete hands over to nothing.
// It is not a VLayer: no overlay, no buttons, no back key, no event bus.
//
// Thread rules: main thread only; the engine delivers the load completions there, one at a time.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
class Texture2D;
}  // namespace engine

class SplashScene : public engine::LayerColor {
public:
    static constexpr float kFirstLaunchDelay = 3.0f;
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kHomeDelay = 0.5f;
    static constexpr int kCohorts = 10;
    static constexpr int kLoginChallenge = 4;
    static constexpr const char* kBadNameReplacement = "lion";
    static constexpr const char* kAvatarFolder = "avatars/";
    static constexpr const char* kStartKey = "start";
    static constexpr const char* kHomeKey = "homeScene";

    static engine::Scene* createScene();

    // Every texture the start-up loads, in the order of the requests.
    static const std::vector<std::string>& textureList();
    // The sounds preloaded once the textures are in.
    static const std::vector<std::string>& soundList();
    // The sprite sheets added once the textures are in: (sheet, its picture).
    static const std::vector<std::pair<std::string, std::string>>& sheetList();

    bool init() override;

    // The completion of one texture load; the texture is not looked at.
    void textureLoadedCallBack(engine::Texture2D* texture);
    void preloadSounds();

    int getLoadedTextureCount() const { return loadedTextures_; }

private:
    SplashScene();

    void makeFolders();
    void makeGuestIdentity();
    void reconnectAccount();
    // The start delay: longer on the first launch, which draws the cohort and reports it.
    float assignCohort();
    void showLogo();
    void startLoads();
    void handOver();
    void openFirstScreen();

    int loadedTextures_ = 0;
};
