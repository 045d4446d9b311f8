#include "progression/SinglePlayerScene.h"

#include <string>

#include "core/LayerScene.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "frontend/HomeScene.h"
#include "match/GameScene.h"
#include "rapidjson/document.h"

namespace {

constexpr float kPlaySize = 70;
constexpr float kPlayBelowName = 200;
constexpr float kFadeSeconds = 0.25f;
constexpr int kSinglePlayerGame = 1;

// The match of a story's stage: its rules from the story's stage file and the story's character.
engine::ValueMap stageMap(int story, int stage) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(
        VGame::LEVEL_PATH + "story" + std::to_string(story) + ".json");
    rapidjson::Document stages;
    stages.Parse(text.c_str(), text.size());
    if (stages.HasParseError() || !stages.IsArray() || stage < 1 ||
        stage > static_cast<int>(stages.Size()) || story > VGame::kCharacterCount) {
        return {};
    }
    engine::ValueMap map;
    map[matchkeys::GAME_TYPE] = engine::Value(kSinglePlayerGame);
    map[matchkeys::GAME_CREATOR] = engine::Value(true);
    map[matchkeys::GAME_ROOM_ID] = engine::Value("single_player");
    map[matchkeys::GAME_OPPONENT_CLIENT_ID] = engine::Value("ai");
    map[matchkeys::GAME_STAGE] = engine::Value(stage);
    map[matchkeys::GAME_CHARACTER] = engine::Value(story);
    map[matchkeys::GAME_OPPONENT_NAME] = engine::Value(VGame::CHARACTERS[story - 1]);
    VGame::copyRulesFromJSONToValueMap(stages[stage - 1], map);
    return map;
}

}  // namespace

engine::Scene* SinglePlayerScene::createScene() {
    auto* layer = new SinglePlayerScene();
    return sceneWithLayer(layer, layer->setUp());
}

bool SinglePlayerScene::setUp() {
    if (!initStandIn("SinglePlayerScene")) return false;
    VLabel* play = VLabel::create("Play", kPlaySize, true);
    play->setName(kPlayName);
    play->setTag(kPlayTag);
    play->setPosition(getContentSize().width / 2, getContentSize().height / 2 - kPlayBelowName);
    addChild(play);
    buttons_.pushBack(play);
    return true;
}

void SinglePlayerScene::onClick(engine::Ref* node) {
    if (static_cast<engine::Node*>(node)->getTag() == kPlayTag) {
        playNextStage();
    } else {
        StandInScreen::onClick(node);
    }
}

void SinglePlayerScene::playNextStage() {
    const int level = game_->getCurrentLevelIndex();
    const int story = (level - 1) / VGame::kStagesPerStory + 1;
    const engine::ValueMap map = stageMap(story, game_->getStage(story));
    if (engine::Scene* match = map.empty() ? nullptr : GameScene::createScene(map)) {
        engine::Director::getInstance()->replaceScene(match, kFadeSeconds);
    }
}

void SinglePlayerScene::leave() {
    engine::Director::getInstance()->replaceScene(HomeScene::createScene(),
                                                  HomeScene::kFadeSeconds);
}
