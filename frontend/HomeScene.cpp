#include "frontend/HomeScene.h"

#include "engine/Scene.h"

engine::Scene* HomeScene::createScene() {
    auto* layer = new HomeScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
