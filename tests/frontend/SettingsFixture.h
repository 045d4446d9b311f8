// A started game for tests of the settings and support dialogs and of the two choosers: the
// shared harness on the game's own assets (a fresh writable folder, a fake clock) on a phone of
// screen type 1, the recording host, and a sound player that records what plays and holds each
// sound's end until the test ends it. Dialogs go on the overlay of a plain screen in the running
// scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/GameKeys.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VLayer.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "host/JNIHelper.h"
#include "host/RecordingHost.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace settingstest {

inline constexpr float kDesignHeight = 1416;
// Long enough for a dialog's pop-in or pop-out to end.
inline constexpr float kDialogSettles = 0.4f;
inline constexpr const char* kClick = "play sounds/GSpar_Click.mp3";
inline constexpr const char* kSocialId = "fb1234";
inline constexpr const char* kGuestId = "gdevice-1";

// Records what plays, like the game core's recording player, and keeps each sound playing until
// finish(id): the end of a sound is the test's to choose.
class HeldSoundPlayer : public gametest::RecordingSoundPlayer {
public:
    void setFinishCallback(int id, std::function<void()> callback) override {
        if (callback) {
            finishes_[id] = std::move(callback);
        } else {
            finishes_.erase(id);
        }
    }
    void finish(int id) {
        const auto it = finishes_.find(id);
        if (it == finishes_.end()) return;
        const std::function<void()> callback = std::move(it->second);
        finishes_.erase(it);
        callback();
    }
    bool waits(int id) const { return finishes_.count(id) != 0; }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

private:
    std::map<int, std::function<void()>> finishes_;
};

// A plain screen: its overlay takes the dialogs, and the back key reaches them through it.
class PlainScreen : public VLayer {
public:
    static PlainScreen* create() { return initAndAutorelease(new PlainScreen()); }

private:
    PlainScreen() = default;
};

class SettingsFixture : public ::testing::Test {
protected:
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.designSize = engine::Size(800, kDesignHeight);
        return o;
    }

    void SetUp() override {
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
    }

    void TearDown() override {
        backend_.reset();
        VGame::destroyInstance();
        engine::MainThreadQueue::getInstance().clear();
        VGame::MULTIPLAYER_ON = false;
    }

    void setPlayer(const std::string& id) { game_->getUserData()[keys::USER_ID] = id; }

    // A plain screen in the running scene, for dialogs to stand on.
    PlainScreen* openScreen() {
        screen_ = PlainScreen::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen_);
        run(scene);
        return screen_;
    }
    void run(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        harness_.frame();
    }
    engine::Node* runningLayer() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }

    // Builds the dialog on a fresh screen's overlay and shows it to the end of its pop-in.
    template <class Dialog>
    Dialog* openDialog() {
        openScreen();
        Dialog* dialog = Dialog::createDialog(screen_->getOverlay());
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->show();
        harness_.advance(kDialogSettles);
        return dialog;
    }
    // The dialog on top of the screen's overlay.
    VDialog* dialogOnTop() const {
        const auto& children = screen_->getOverlay()->getChildren();
        return children.empty() ? nullptr : dynamic_cast<VDialog*>(children.back());
    }
    // The first node on the dialog's background with the tag, tapped.
    void tapTag(VDialog* dialog, int tag) {
        engine::Node* button = dialog->getBackground()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << "no button tagged " << tag;
        harness_.tap(button);
    }

    static bool shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite->getSpriteFrame() ==
               engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    engine::UserDefault* store() const { return engine::UserDefault::getInstance(); }
    int callsTo(const std::string& method) const {
        return static_cast<int>(host_.callsTo(method).size());
    }

    // Draws every frame from now on offscreen, as the desktop window would, for saveShot.
    void drawOffscreen() {
        backend_ = engine::render::SdlBackend::createOffscreen(
            400, static_cast<int>(kDesignHeight / 2), engine::Size(800, kDesignHeight));
        ASSERT_NE(backend_, nullptr);
        backend_->attach(engine::Director::getInstance());
    }
    // The last frame drawn, as <name>.png in the test's build folder, for a look.
    void saveShot(const std::string& name) {
        harness_.frame();
        ASSERT_TRUE(backend_->saveFrame(std::string(WG_TEST_BINARY_DIR) + "/" + name + ".png"));
    }

    engine::testing::Harness harness_{options()};
    RecordingHost host_;
    HeldSoundPlayer sounds_;
    VGame* game_ = nullptr;
    PlainScreen* screen_ = nullptr;
    std::unique_ptr<engine::render::SdlBackend> backend_;
};

}  // namespace settingstest
