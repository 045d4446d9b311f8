/*
 * Creates the home layer and passes init()'s result to sceneWithLayer.
 */
#include "frontend/HomeScene.h"

#include "core/LayerScene.h"
#include "engine/scene/Scene.h"

engine::Scene* HomeScene::createScene() {
    auto* layer = new HomeScene();
    return sceneWithLayer(layer, layer->init());
}
