// A fixture for tests of the matching scene: the match-server client's fixture (fake clock, known
// player, recorded bus events, a scripted match server on loopback), the game's own assets and
// word lists (the match screen opens at the end), a recording sound player, and helpers that
// step the frame clock while the real sockets answer. Time is the fake wall clock since the
// screen was opened, so timelines read as the player sees them.
//
// Thread rules: the test's thread; the scripts run on the server's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/MatchKeys.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "match/GameScene.h"
#include "match/WordHelper.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "tests/core/GameFixture.h"
#include "tests/multiplayer/ClientFixture.h"

namespace mptest {

// This device and its opponent in a room announcement.
inline const std::string kThisPlayer =
    R"({"userId":"fb1001","name":"Ann Lee","xp":120,"icon":1,"mp_ver":4,"clientId":"device-7"})";
inline const std::string kOtherPlayer =
    R"({"userId":"fb2002","name":"Bo Ray","xp":340,"icon":7,"mp_ver":4,"clientId":"device-bo"})";
inline constexpr const char* kOtherClientId = "device-bo";
inline constexpr const char* kRoomCreated = R"({"res":"room_created"})";

// A quick-match room; this device made it when it is p1.
inline std::string roomWith(bool thisDeviceMadeIt) {
    const std::string& p1 = thisDeviceMadeIt ? kThisPlayer : kOtherPlayer;
    const std::string& p2 = thisDeviceMadeIt ? kOtherPlayer : kThisPlayer;
    return R"({"res":"room_connected","room":{"roomId":"room-5","invited":"0","p1":)" + p1 +
           R"(,"p2":)" + p2 + "}}";
}

// What the other device relays, as the server delivers it.
inline std::string relayed(const std::string& message) {
    return R"({"res":"nm","da":)" + message + "}";
}

// What this device relays to the other, as the server hears it.
inline std::string relayTo(const std::string& message) {
    return R"({"an":"m","to":"device-bo","p":)" + message + "}";
}

inline constexpr const char* kQuickMatchRequest =
    R"({"authToken":"tok1","clientId":"device-7","an":"quick_match",)"
    R"("criteria":{"namespace":"glyphspar","xp":120}})";
inline constexpr const char* kWidenedRequest =
    R"({"authToken":"tok1","clientId":"device-7","an":"quick_match",)"
    R"("criteria":{"namespace":"glyphspar","xp":0}})";
inline constexpr const char* kClosedByClient = "closed by the client";

class MatchingFixture : public ClientFixture {
protected:
    void TearDown() override {
        ClientFixture::TearDown();
        WordHelper::destroyInstance();
        VGame::MULTIPLAYER_ON = false;
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
    }

    MultiPlayerMatchingScene* open(engine::Scene* scene) {
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        screen_ = dynamic_cast<MultiPlayerMatchingScene*>(scene->getChildren().front());
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        openedAtMs_ = harness_.clockMs();
        harness_.frame();
        return screen_;
    }

    // Seconds of frame time since the screen was opened.
    double now() const { return static_cast<double>(harness_.clockMs() - openedAtMs_) / 1000; }

    // Steps frames until the screen's clock reads at least t.
    void advanceTo(double t) {
        while (now() < t) harness_.frame();
    }

    // Steps frames, giving the sockets a moment of real time each, until done holds; false when
    // maxSeconds of frame time pass first.
    bool settle(const std::function<bool()>& done, float maxSeconds = 5, int realMsPerFrame = 1) {
        for (float waited = 0; !done() && waited < maxSeconds;
             waited += engine::testing::Harness::kFrame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(realMsPerFrame));
            harness_.frame();
        }
        return done();
    }

    bool heardAtLeast(std::size_t count, float maxSeconds = 5) {
        return settle([&] { return server_->heard().size() >= count; }, maxSeconds);
    }

    template <class T>
    static T* running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // The match screen, once it runs.
    GameScene* waitForMatch(float maxSeconds = 20) {
        settle([] { return running<GameScene>() != nullptr; }, maxSeconds);
        return running<GameScene>();
    }

    std::string status() const { return screen_->getStatusLabel()->getString(); }
    bool has(const char* event) const {
        for (const auto& name : mpEvents())
            if (name == event) return true;
        return false;
    }

    static const engine::Value& at(const engine::ValueMap& map, const char* key) {
        return engine::valueForKey(map, key);
    }

    gametest::RecordingSoundPlayer sounds_;
    MultiPlayerMatchingScene* screen_ = nullptr;
    std::int64_t openedAtMs_ = 0;
};

}  // namespace mptest
