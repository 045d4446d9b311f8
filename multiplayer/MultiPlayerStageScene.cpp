#include "multiplayer/MultiPlayerStageScene.h"

#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"

bool MultiPlayerStageScene::s_ShowingFriends = false;

engine::Scene* MultiPlayerStageScene::createScene(bool) {
    auto* layer = new MultiPlayerStageScene();
    return sceneWithLayer(layer, layer->initStandIn("MultiPlayerStageScene"));
}

void MultiPlayerStageScene::leave() {
    engine::Director::getInstance()->replaceScene(HomeScene::createScene(),
                                                  HomeScene::kFadeSeconds);
}
