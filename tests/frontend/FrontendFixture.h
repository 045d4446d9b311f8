// A started game for tests of the splash and the home screen: the shared harness on the game's own
// assets (a fresh writable folder, a fake clock, a seeded generator), a phone-shaped screen, the
// recording host with the game's host callbacks, a recording sound player, and the links the game
// core reaches the later folders through. The class-wide state of the front end is put back, so
// every test starts as a fresh process would.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>

#include "bridge/HostCallbacks.h"
#include "bridge/PlatformBridge.h"
#include "core/VGame.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/TextureCache.h"
#include "frontend/HomeScene.h"
#include "host/JNIHelper.h"
#include "host/RecordingHost.h"
#include "match/HintsEarnedDialog.h"
#include "multiplayer/MPInvitationDialog.h"
#include "progression/DailyChallenge.h"
#include "social/SocialHelper.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace fronttest {

// A phone of screen type 1.
inline constexpr float kDesignHeight = 1416;

inline constexpr auto kWorkerLimit = std::chrono::seconds(20);
inline constexpr auto kFramePause = std::chrono::microseconds(200);

// The class of a screen's main layer, as the code names it.
inline std::string className(const engine::Node* node) {
    if (!node) return "";
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(*node).name();
}

class FrontendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options options;
        options.designSize = engine::Size(800, kDesignHeight);
        harness_.emplace(options);
        HomeScene::s_InvitationLookupDone = false;
        HomeScene::s_ShowDailyChallengeDialog = false;
        HostCallbacks::install();
        host_.uuid = "device-1";
        host_.countryCode = "NZ";
        host_.timeStamp = "2026-01-01 00:00:00";
    }

    void TearDown() override {
        DailyChallenge::stop();
        VGame::destroyInstance();
        harness_.reset();
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::getInstance().clear();
        VGame::MULTIPLAYER_ON = false;
    }

    // The cloud saves the game has asked for so far.
    static int cloudSaves() { return SocialHelper::getInstance()->getCloudSaveRequests(); }

    // A launch's initialisation of the game-wide state.
    VGame* startGame() {
        VGame* game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        return game;
    }

    // The game is closed and started again, with whatever reached storage.
    VGame* relaunch() {
        VGame::destroyInstance();
        engine::Director::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::MainThreadQueue::getInstance().clear();
        engine::MainThreadQueue::getInstance().open();
        HomeScene::s_InvitationLookupDone = false;
        HomeScene::s_ShowDailyChallengeDialog = false;
        auto* director = engine::Director::getInstance();
        director->setFrameSize(800, kDesignHeight);
        director->setDesignResolutionSize(800, kDesignHeight);
        return startGame();
    }

    // Frames until pred holds, for work done on other threads (the texture loads), which takes
    // real time however fast frames run; gives up after a few seconds of it.
    bool framesUntil(const std::function<bool()>& pred) {
        const auto limit = std::chrono::steady_clock::now() + kWorkerLimit;
        while (!pred() && std::chrono::steady_clock::now() < limit) {
            harness_->frame();
            std::this_thread::sleep_for(kFramePause);
        }
        return pred();
    }

    void run(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        harness_->frame();
    }

    engine::Node* runningLayer() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    template <class T>
    T* running() const {
        return dynamic_cast<T*>(runningLayer());
    }

    engine::UserDefault* store() const { return engine::UserDefault::getInstance(); }
    int callsTo(const std::string& method) const {
        return static_cast<int>(host_.callsTo(method).size());
    }

    std::optional<engine::testing::Harness> harness_;
    RecordingHost host_;
    gametest::RecordingSoundPlayer sounds_;
};

}  // namespace fronttest
