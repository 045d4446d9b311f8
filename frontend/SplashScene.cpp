/*
 * Wraps one opaque white layer in a scene of its own, which createScene returns to the caller.
 */
#include "frontend/SplashScene.h"

#include "engine/scene/Scene.h"

namespace {
const engine::Color4B kSplashColor(255, 255, 255, 255);
}

SplashScene::SplashScene() : LayerColor(kSplashColor) {}

engine::Scene* SplashScene::createScene() {
    auto* scene = engine::Scene::create();
    scene->addChild(initAndAutorelease(new SplashScene()));
    return scene;
}
