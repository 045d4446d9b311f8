#include "social/PrivacyScene.h"

#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "frontend/HomeScene.h"

engine::Scene* PrivacyScene::createScene(bool) {
    auto* layer = new PrivacyScene();
    return sceneWithLayer(layer, layer->initStandIn("PrivacyScene"));
}

void PrivacyScene::leave() {
    // An answer is a passing value: it reaches storage with the next shared flush.
    engine::UserDefault::getInstance()->setBoolForKey(keys::SHOW_TERMS, false);
    engine::Director::getInstance()->replaceScene(HomeScene::createScene());
}
