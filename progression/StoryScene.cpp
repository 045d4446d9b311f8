#include "progression/StoryScene.h"

#include "core/LayerScene.h"
#include "core/VLabel.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kNameSize = 70;

}  // namespace

engine::Scene* StoryScene::createScene(int character, const std::string& name) {
    auto* layer = new StoryScene();
    layer->character_ = character;
    layer->name_ = name;
    return sceneWithLayer(layer, layer->setUp());
}

bool StoryScene::setUp() {
    if (!init()) return false;
    VLabel* title = VLabel::create(name_, kNameSize, true);
    title->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(title);
    return true;
}
