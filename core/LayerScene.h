// LayerScene: the end of every screen's createScene. A screen's main layer is made with new and
// set up; this hands out a new scene holding it when the set-up succeeded, and deletes it and
// gives nullptr when it failed, so no half-built screen is ever shown.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Scene.h"

template <class Layer>
engine::Scene* sceneWithLayer(Layer* layer, bool built) {
    if (!built) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
