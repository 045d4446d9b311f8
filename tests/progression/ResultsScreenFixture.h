// A fixture for tests of what the results screen shows and what its buttons do: the progression
// fixture with the results tutorials done, the maps of a story stage, a special match and an
// online match, and a match-server client that counts as connected: it is pointed at a loopback
// port that listens but never answers, so its connection stays in its opening for the whole test
// (what it is asked to relay is recorded all the same). The other device's messages are played
// as the client would announce them.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/MatchKeys.h"
#include "core/SettingKeys.h"
#include "engine/net/NetworkThread.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Sprite.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/GameCompletedScene.h"
#include "tests/progression/ProgressionFixture.h"

namespace progressiontest {

inline constexpr int kSinglePlayer = 1;
inline constexpr int kQuickMatch = 2;
inline constexpr const char* kOpponentName = "Sam";
inline constexpr const char* kOpponentClientId = "peer-1";
// Long enough for everything on the screen to have arrived.
inline constexpr float kSettleSeconds = 1.5f;

inline engine::ValueMap storyMap(int story, int stage) {
    return {{matchkeys::GAME_TYPE, engine::Value(kSinglePlayer)},
            {matchkeys::GAME_CHARACTER, engine::Value(story)},
            {matchkeys::GAME_STAGE, engine::Value(stage)},
            {matchkeys::GAME_OPPONENT_NAME, engine::Value("Duzo")},
            {matchkeys::RULE_SCORE_TO_WIN, engine::Value(30)}};
}

inline engine::ValueMap specialMap(int index) {
    return {{matchkeys::GAME_TYPE, engine::Value(kSinglePlayer)},
            {matchkeys::GAME_SPECIAL_JSON_IDX, engine::Value(index)},
            {matchkeys::GAME_OPPONENT_NAME, engine::Value("Duzo")}};
}

// A finished quick match as the match screen hands it over: the room, the opponent and the rules.
inline engine::ValueMap onlineMap() {
    return {{matchkeys::GAME_TYPE, engine::Value(kQuickMatch)},
            {matchkeys::GAME_ROOM_ID, engine::Value("room-1")},
            {matchkeys::GAME_CREATOR, engine::Value(true)},
            {matchkeys::GAME_OPPONENT_CLIENT_ID, engine::Value(kOpponentClientId)},
            {matchkeys::GAME_OPPONENT_ID, engine::Value("fb77")},
            {matchkeys::GAME_OPPONENT_NAME, engine::Value(kOpponentName)},
            {matchkeys::GAME_OPPONENT_XP, engine::Value(40)},
            {matchkeys::GAME_OPPONENT_ICON, engine::Value(3)},
            {matchkeys::GAME_OPPONENT_MP_VER, engine::Value(4)},
            {matchkeys::RULE_SCORE_TO_WIN, engine::Value(50)},
            {matchkeys::RULE_TIME, engine::Value(15)},
            {matchkeys::RULE_EXCLUDE_LETTERS, engine::Value("x,z")}};
}

class ResultsScreenFixture : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        game_->setTutorialComplete(TUTORIAL_SP_4);
        game_->setTutorialComplete(TUTORIAL_MP_2);
        host_.uuid = "device-1";
    }

    void TearDown() override {
        MultiplayerEngine::destroyInstance();
        engine::NetworkThread::shutdown();
        listener_.reset();
        engine::Settings::getInstance().clear();
        ProgressionFixture::TearDown();
    }

    static MultiplayerEngine* client() { return MultiplayerEngine::getInstance(); }

    // The client's connection opens towards a port that never answers.
    void connect() {
        listener_ = std::make_unique<boost::asio::ip::tcp::acceptor>(
            io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
        engine::Settings::getInstance().set(
            settingkeys::MATCH_HOST,
            "127.0.0.1:" + std::to_string(listener_->local_endpoint().port()));
        ASSERT_TRUE(client()->connect());
    }

    GameCompletedScene* showResults(const engine::ValueMap& map, bool won,
                                    std::int64_t playerScore = 50, bool playerPanelInFront = true) {
        engine::Scene* scene =
            GameCompletedScene::createScene(map, playerScore, 30, won, playerPanelInFront);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        harness_.frame();
        return dynamic_cast<GameCompletedScene*>(scene->getChildren().front());
    }

    // Lives taken earlier, due back long after the test.
    void spendLives(int count) {
        for (int slot = VGame::kLifeSlots; slot > VGame::kLifeSlots - count; --slot) {
            game_->setLiveStatus(slot, VGame::getTimeInSecForLives() + 100000);
        }
    }

    // The other device's message, as the client announces it.
    void relay(const std::string& message) {
        client()->setLastInGameMessage(message);
        game_->sendCustomEvent(events::EVENT_MP_NEW_IN_GAME_MESSAGE);
    }

    void tapPositive(GameCompletedScene* screen) { harness_.tap(screen->getPositiveButton()); }

    template <class Screen>
    Screen* runningScreen() const {
        engine::Scene* scene = harness_.runningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }

    template <class Dialog>
    Dialog* shownDialog() const {
        return static_cast<Dialog*>(harness_.find(
            [](const engine::Node* n) { return dynamic_cast<const Dialog*>(n) != nullptr; }));
    }

    const std::vector<std::string>& sent() const { return client()->getSentMessages(); }

    int clicks() const {
        int count = 0;
        for (const std::string& line : sounds_.log) count += line == "play sounds/GSpar_Click.mp3";
        return count;
    }

    boost::asio::io_context io_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> listener_;
};

}  // namespace progressiontest
