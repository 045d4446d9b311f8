#include "frontend/EmojiShopScene.h"

#include "core/Avatar.h"
#include "core/LayerScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "multiplayer/MultiPlayerStageScene.h"

// Taken from Avatar's list, so packs are edited there; the entry count is fixed by
// kEmojiPackCount.
const std::array<std::string, VGame::kEmojiPackCount> EmojiShopScene::EMOJIS = Avatar::EMOJI_PACKS;

engine::Scene* EmojiShopScene::createScene() {
    auto* layer = new EmojiShopScene();
    return sceneWithLayer(layer, layer->initStandIn("EmojiShopScene"));
}

void EmojiShopScene::leave() {
    engine::Director::getInstance()->replaceScene(MultiPlayerStageScene::createScene(false),
                                                  MultiPlayerStageScene::kFadeSeconds);
}
