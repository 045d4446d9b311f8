// A small fixture for tests of the shared widgets: the harness (game assets, temporary writable
// folder, fake clock, frames of 1/60 s), an initialised VGame, and a running scene to put widgets
// in. The media caches are emptied afterwards so that no picture leaks into the next test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/GameLinks.h"
#include "core/VGame.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/harness/Harness.h"

namespace gametest {

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        harness_->frame();
    }

    void TearDown() override {
        VGame::destroyInstance();
        harness_.reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
        GameLinks::install({});
    }

    engine::testing::Harness& harness() { return *harness_; }

    std::unique_ptr<engine::testing::Harness> harness_;
    VGame* game_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

}  // namespace gametest
