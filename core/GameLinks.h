// GameLinks: the few calls the game core makes into the folders built on top of it (the bridge,
// the front end, the online services). Dependencies point from later folders to earlier ones, so
// the core reaches these through functions that the start entry installs; tests install their own.
//
// Promises: a link left empty does nothing (createFirstScene: no scene; getPlatform: 0).
// Thread rules: installed and called on the main thread.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

struct GameLinks {
    // PCGetPlatform.
    std::function<int()> getPlatform;
    // SplashScene::createScene.
    std::function<engine::Scene*()> createFirstScene;
    // SocialHelper::saveUserDataToCloud.
    std::function<void()> saveUserDataToCloud;
    // PCTrackEvent: a general analytics report.
    std::function<void(const std::string& name, const std::string& body)> trackEvent;

    static const GameLinks& get();
    static void install(GameLinks links);
};
