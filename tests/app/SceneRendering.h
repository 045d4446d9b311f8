// Renders a registered test scene offscreen in this process, the way the desktop executable
// draws it, for pixel checks.
#pragma once

#include <memory>

#include "app/scenes/TestScenes.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace apptest {

// Drives the singleton Director with an offscreen backend, so that a test can show a scene, tap it
// and look at the result without a window. Construction ends with one tick and each tap adds one
// more. As the Director is shared, only one SceneRendering may live at a time.
constexpr int kFrameWidth = 400;
constexpr int kFrameHeight = 640;
constexpr float kFrame = 1.0f / 60;

class SceneRendering {
public:
    explicit SceneRendering(const scenes::TestScene& scene) {
        scenes::addTestMediaSearchPath();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(scene.designSize.width, scene.designSize.height);
        director->setFrameSize(kFrameWidth, kFrameHeight);
        backend = engine::render::SdlBackend::createOffscreen(kFrameWidth, kFrameHeight,
                                                              scene.designSize);
        backend->attach(director);
        director->runWithScene(scene.create());
        director->tick(kFrame);
    }
    ~SceneRendering() {
        // Released by hand, because a member is otherwise destroyed after this body, when the
        // Director it was attached to is already gone.
        backend.reset();
        engine::Director::destroyInstance();
    }
    void tap(const engine::Vec2& at) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(0, at);
        dispatcher->dispatchTouchEnded(0, at);
        engine::Director::getInstance()->tick(kFrame);
    }

    std::unique_ptr<engine::render::SdlBackend> backend;
};

}  // namespace apptest
