// A fixture for tests of the online services: the shared harness (a fresh writable folder, a fake
// clock, no engine state left behind), the recording host with a device push token, the game
// state with a player of the kind the test picks, the bus events recorded, and the test services
// on loopback with every service setting pointing at them. SocialHelper, the network and the game
// state are ended after each test, so each starts from a fresh process's state.
//
// Thread rules: the test's thread, which drains the main-thread queue while it waits.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/net/NetworkThread.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "host/RecordingHost.h"
#include "social/SocialHelper.h"
#include "tests/harness/Harness.h"
#include "tests/social/TestServices.h"

namespace socialtest {

inline constexpr const char* kDeviceToken = "device-token-1";
inline constexpr const char* kPlayerId = "fb1001";
inline constexpr std::chrono::milliseconds kAnswerTime{300};

class SocialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host_.messagingToken = kDeviceToken;
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
        auto& settings = engine::Settings::getInstance();
        settings.set(SocialHelper::kPlayerIdUrlKey, services_.url());
        settings.set(SocialHelper::kPlayerIdCredentialKey, kCredential);
        settings.set(SocialHelper::kPlayerDataUrlKey, services_.url());
        settings.set(settingkeys::MATCH_HOST, services_.host());
        harness_.recordEvents(events::QMT_CUSTOM_EVENT);
    }

    void TearDown() override {
        SocialHelper::destroyInstance();
        engine::NetworkThread::shutdown();
        VGame::destroyInstance();
        engine::Settings::getInstance().clear();
    }

    SocialHelper* social() { return SocialHelper::getInstance(); }
    engine::ValueMap& user() { return game_->getUserData(); }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    std::string userText(const char* key) { return engine::valueForKey(user(), key).asString(); }
    int userInt(const char* key) { return engine::valueForKey(user(), key).asInt(); }

    void becomePlayer(const std::string& id = kPlayerId) { user()[keys::USER_ID] = id; }

    // The game's own events on the bus, in order.
    std::vector<std::string> events() const { return harness_.eventData(events::QMT_CUSTOM_EVENT); }

    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& call : host_.calls())
            if (call.method != "getMessagingToken") names.push_back(call.method);
        return names;
    }

    // Waits until the services have answered count requests, then runs what the game does with
    // the answers (the client has them a moment after the server wrote them).
    bool settle(int count) {
        if (!enginetest::drainUntil([&] { return services_.answered() >= count; })) return false;
        const auto until = std::chrono::steady_clock::now() + kAnswerTime;
        enginetest::drainUntil([&] { return std::chrono::steady_clock::now() >= until; });
        return true;
    }
    bool waitFor(const std::function<bool()>& done) { return enginetest::drainUntil(done); }

    std::string path(const std::string& file) const { return harness_.writablePath() + file; }
    void writeFile(const std::string& file, const std::string& text) const {
        std::ofstream(path(file), std::ios::binary) << text;
    }
    std::string readFile(const std::string& file) const {
        std::ifstream in(path(file), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(path(file)); }

    engine::testing::Harness harness_;
    RecordingHost host_;
    TestServices services_;
    VGame* game_ = nullptr;
};

}  // namespace socialtest
