#include "progression/GameCompletedScene.h"

#include <string>

#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "core/VLabel.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "match/MatchParameterMap.h"
#include "match/WordHelper.h"

namespace {

const engine::Color4B kBackground(45, 48, 71, 255);
const engine::Color3B kTextColor(255, 255, 255);
constexpr float kResultSize = 90;
constexpr float kScoresSize = 60;

}  // namespace

engine::Scene* GameCompletedScene::createScene(const engine::ValueMap& map,
                                               std::int64_t playerScore, std::int64_t opponentScore,
                                               bool won, bool playerPanelInFront) {
    auto* layer = new GameCompletedScene();
    layer->map_ = map;
    layer->playerScore_ = playerScore;
    layer->opponentScore_ = opponentScore;
    layer->won_ = won;
    layer->playerPanelInFront_ = playerPanelInFront;
    return sceneWithLayer(layer, layer->setUp());
}

bool GameCompletedScene::setUp() {
    if (!init()) return false;
    // The words must be saved while the match's word engine still exists.
    WordHelper::getInstance()->saveTypedWords();
    const bool singlePlayer = MatchParameterMap(map_).isSinglePlayer();
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(singlePlayer ? keys::SP_STARTED : keys::MP_STARTED, false);
    store->flush();

    const engine::Size size = getContentSize();
    addChild(engine::LayerColor::create(kBackground, size.width, size.height), -1);
    VLabel* result = VLabel::create(won_ ? "You won!" : "You lost", kResultSize, true);
    result->setName(kResultName);
    result->setColor(kTextColor);
    result->setPosition(size.width / 2, size.height * 0.6f);
    addChild(result);
    VLabel* scores = VLabel::create(
        std::to_string(playerScore_) + " : " + std::to_string(opponentScore_), kScoresSize, false);
    scores->setName(kScoresName);
    scores->setColor(kTextColor);
    scores->setPosition(size.width / 2, size.height * 0.45f);
    addChild(scores);
    return true;
}
