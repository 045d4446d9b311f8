// A small fixture for tests of the shared widgets: the harness (game assets, temporary writable
// folder, fake clock, frames of 1/60 s), an initialised VGame, and a running scene to put widgets
// in. The media caches are emptied afterwards so that no picture leaks into the next test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameLinks.h"
#include "core/VGame.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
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

    // Writes a picture file of w x h, its top half one colour and its bottom half another, to the
    // writable folder; returns its full path.
    std::string writePicture(const std::string& file, int w, int h, const engine::Color4B& top,
                             const engine::Color4B& bottom) {
        auto* picture = engine::RenderTexture::create(w, h);
        picture->clear(bottom);
        auto* upper = engine::LayerColor::create(top, static_cast<float>(w), h / 2.0f);
        upper->setPosition(0, h / 2.0f);
        picture->renderNode(upper);
        const std::string path = harness_->writablePath() + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(picture->saveToFile(path)) << path;
        return path;
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    VGame* game_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

}  // namespace gametest
