#include "multiplayer/MultiPlayerMatchingScene.h"

#include "core/LayerScene.h"

engine::Scene* MultiPlayerMatchingScene::createSceneForQuickMatch() {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kQuickMatchMode;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForChallenge(const std::string& id,
                                                                 const std::string& name, int xp,
                                                                 bool byRefNumber) {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kChallengeMode;
    layer->opponentId_ = id;
    layer->opponentName_ = name;
    layer->opponentXp_ = xp;
    layer->byReferenceNumber_ = byRefNumber;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForAcceptChallenge(const std::string& roomId,
                                                                       const std::string& id,
                                                                       const std::string& name,
                                                                       int xp) {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kAcceptMode;
    layer->roomId_ = roomId;
    layer->opponentId_ = id;
    layer->opponentName_ = name;
    layer->opponentXp_ = xp;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForReMatch() {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kReMatchMode;
    return sceneWithLayer(layer, layer->setUp());
}

bool MultiPlayerMatchingScene::setUp() {
    return init();
}
