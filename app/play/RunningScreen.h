// RunningScreen: what the scripted players look at on the running scene: its screen (the scene's
// first child, the layer the screen is built on), a dialog on that screen's overlay, and the
// middle of a node in world coordinates, where a finger would tap it.
//
// Thread rules: main thread only.
#pragma once

#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

class RunningScreen {
public:
    // The running screen as a T; nullptr when there is none or it is another kind.
    template <class T = engine::Node>
    static T* layer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // The first T on the screen's overlay; nullptr when there is none.
    template <class T>
    static T* dialogOn(const VLayer* screen) {
        for (engine::Node* child : screen->getOverlay()->getChildren()) {
            if (auto* dialog = dynamic_cast<T*>(child)) return dialog;
        }
        return nullptr;
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
};
