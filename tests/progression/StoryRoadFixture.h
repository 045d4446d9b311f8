// The story road's screens and dialogs on the frame clock: the harness (real dispatcher, fake
// wall clock moving with the frames), the game-wide state with the tutorials done, the game's
// own assets unless a test names others, a recording host and sound player. Lives are set as
// seconds from now, the way a test reads them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "host/RecordingHost.h"
#include "match/GameScene.h"
#include "match/WordHelper.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace storyroadtest {

// A slot as seen from now: nullopt = available, otherwise seconds until it returns.
using Slot = std::optional<std::int64_t>;
using Slots = std::array<Slot, VGame::kLifeSlots>;
constexpr Slot kFree = std::nullopt;

class StoryRoadFixture : public ::testing::Test {
protected:
    // Asset folders of this folder's fixtures, searched before the game's own.
    static std::string fixtureAssets(const std::string& folder) {
        return std::string(WG_TEST_FIXTURE_DIR) + "/" + folder;
    }

    void SetUp() override { start({}); }

    // Starts (again) with the given asset folders, in front of the game's own unless told not.
    void start(const std::vector<std::string>& assetFolders, bool withGameAssets = true) {
        stop();
        engine::testing::Harness::Options options;
        options.designSize = {800, 1308};
        if (!assetFolders.empty()) {
            options.assetPaths = assetFolders;
            if (withGameAssets) {
                options.assetPaths.push_back(WG_ASSET_SOURCE_DIR);
                options.assetPaths.push_back(WG_ASSET_BUILD_DIR);
            }
        }
        harness_ = std::make_unique<engine::testing::Harness>(options);
        harness_->recordEvents(events::QMT_CUSTOM_EVENT);
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
        for (TUTORIAL_MODE mode :
             {TUTORIAL_SP_1, TUTORIAL_SP_2, TUTORIAL_SP_4, TUTORIAL_SP_5, TUTORIAL_SP_6}) {
            game_->setTutorialComplete(mode);
        }
    }

    void TearDown() override { stop(); }

    void stop() {
        if (!harness_) return;
        VGame::destroyInstance();
        harness_.reset();
        WordHelper::destroyInstance();
        VGame::MULTIPLAYER_ON = false;
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
    }

    // Runs the scene and lets its first frame pass.
    void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        harness_->frame();
    }

    // The main layer of the running scene as T, nullptr when it is another screen.
    template <class T>
    T* screen() const {
        engine::Scene* scene = harness_->runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    // Waits out a scene change's fade and gives the screen now running.
    template <class T>
    T* screenAfterFade() {
        harness_->advanceUntil([this] { return screen<T>() != nullptr; }, 1.0f);
        harness_->advance(0.1f);
        return screen<T>();
    }

    template <class T>
    T* dialog() const {
        auto* layer = screen<VLayer>();
        if (!layer) return nullptr;
        for (auto* child : layer->getOverlay()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    std::int64_t now() const { return harness_->clockMs() / 1000; }
    void setPeriod(int seconds) {
        engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE_REGEN_TIME, seconds);
    }
    void storeSlots(const Slots& slots) {
        for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
            const Slot& s = slots[slot - 1];
            engine::UserDefault::getInstance()->setInt64ForKey(
                keys::LIFE_STATUS_PREFIX + std::to_string(slot),
                s ? now() + *s : VGame::kLifeAvailable);
        }
    }
    Slots slots() const {
        Slots result;
        for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
            const std::int64_t status = game_->getLiveStatus(slot);
            result[slot - 1] = status == VGame::kLifeAvailable ? kFree : Slot(status - now());
        }
        return result;
    }
    void post(const char* name) { game_->sendCustomEvent(name); }

    std::unique_ptr<engine::testing::Harness> harness_;
    RecordingHost host_;
    gametest::RecordingSoundPlayer sounds_;
    VGame* game_ = nullptr;
};

}  // namespace storyroadtest
