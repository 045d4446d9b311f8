#include "frontend/StatsScene.h"

#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"

engine::Scene* StatsScene::createScene(bool) {
    auto* layer = new StatsScene();
    return sceneWithLayer(layer, layer->initStandIn("StatsScene"));
}

void StatsScene::leave() {
    engine::Director::getInstance()->replaceScene(HomeScene::createScene(),
                                                  HomeScene::kFadeSeconds);
}
