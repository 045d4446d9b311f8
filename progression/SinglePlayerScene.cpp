#include "progression/SinglePlayerScene.h"

#include "core/LayerScene.h"
#include "core/VLabel.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kTitle = "Stories";
constexpr float kTitleSize = 70;

}  // namespace

engine::Scene* SinglePlayerScene::createScene() {
    auto* layer = new SinglePlayerScene();
    return sceneWithLayer(layer, layer->setUp());
}

bool SinglePlayerScene::setUp() {
    if (!init()) return false;
    VLabel* title = VLabel::create(kTitle, kTitleSize, true);
    title->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(title);
    return true;
}
