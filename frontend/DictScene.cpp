#include "frontend/DictScene.h"

#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"

engine::Scene* DictScene::createScene() {
    auto* layer = new DictScene();
    return sceneWithLayer(layer, layer->initStandIn("DictScene"));
}

void DictScene::leave() {
    engine::Director::getInstance()->replaceScene(HomeScene::createScene(),
                                                  HomeScene::kFadeSeconds);
}
