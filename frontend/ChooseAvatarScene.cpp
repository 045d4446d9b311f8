#include "frontend/ChooseAvatarScene.h"

#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "multiplayer/MultiPlayerStageScene.h"

engine::Scene* ChooseAvatarScene::createScene() {
    auto* layer = new ChooseAvatarScene();
    return sceneWithLayer(layer, layer->initStandIn("ChooseAvatarScene"));
}

// The lobby scene is created afresh on each exit rather than returned to.
void ChooseAvatarScene::leave() {
    engine::Director::getInstance()->replaceScene(MultiPlayerStageScene::createScene(false),
                                                  MultiPlayerStageScene::kFadeSeconds);
}
