// The other player of the rematch tests: a whole game of its own (harness, game state, match-server
// client) that joins a quick match on the real match server, shows the results screen of the
// match as the player who lost, and plays one role of the rematch (see tests/progression/
// RematchPeer.h), printing what happens. It ends 0 once in the rematch scene and the test has
// written its done file, 1 on any failure, with the cause.
//
//   results_peer PORT SECRET DEVICE_ID USER_ID NAME ROLE FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/net/NetworkThread.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Sprite.h"
#include "host/RecordingHost.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/GameCompletedScene.h"
#include "tests/core/GameFixture.h"
#include "tests/progression/RematchPeer.h"

namespace {

using namespace rematchpeer;
using engine::testing::Harness;

constexpr int kArguments = 8;
constexpr std::int64_t kPlayerScore = 31;
constexpr std::int64_t kOpponentScore = 50;
// Long enough for every button of the results screen to have popped in.
constexpr float kSettleSeconds = 1.5f;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int fail(const std::string& why) {
    say(kFailed + why);
    return 1;
}

template <class Screen>
Screen* running(const Harness& harness) {
    engine::Scene* scene = harness.runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Screen*>(scene->getChildren().front());
}

bool heard(const Harness& harness, const char* event) {
    for (const std::string& name : harness.eventData(events::QMT_CUSTOM_EVENT)) {
        if (name == event) return true;
    }
    return false;
}

int play(Harness& harness, const std::vector<std::string>& args) {
    const std::string& role = args[6];
    const std::string& folder = args[7];
    VGame* game = VGame::getInstance();
    game->init(0, 1, 1.0f, true);
    game->setTutorialComplete(TUTORIAL_MP_2);
    engine::ValueMap& user = game->getUserData();
    user[keys::USER_ID] = args[4];
    user[keys::USER_NAME] = args[5];
    engine::Settings::getInstance().set(settingkeys::MATCH_HOST, "127.0.0.1:" + args[1]);
    engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, args[2]);
    harness.recordEvents(events::QMT_CUSTOM_EVENT);

    MultiplayerEngine* client = MultiplayerEngine::getInstance();
    if (!client->quickMatch(false)) return fail("no connection");
    if (!advanceUntil(harness,
                      [&] { return heard(harness, events::EVENT_MP_WAITING_ON_OPPONENT); })) {
        return fail("no room");
    }
    say(kWaiting);
    if (!advanceUntil(harness, [&] { return heard(harness, events::EVENT_MP_OPPONENT_FOUND); })) {
        return fail("no opponent");
    }

    engine::Director::getInstance()->replaceScene(GameCompletedScene::createScene(
        client->getMatchParameterMap(), kPlayerScore, kOpponentScore, false, false));
    harness.advance(kSettleSeconds);
    auto* results = running<GameCompletedScene>(harness);
    if (!results) return fail("no results screen");
    say(kResults);

    if (role == kAcceptRole) {
        if (!advanceUntil(harness, [&] {
                return results->getPositiveButton()->getTag() == GameCompletedScene::kAcceptTag;
            })) {
            return fail("no request arrived");
        }
        say(kAcceptShown + results->getMessage());
    } else {
        say(kReady);
        // Asking at once, no frame runs until the tap, so the test's request, when it arrives,
        // waits unread.
        const auto go = [&] { return fileExists(folder, kGoFile); };
        if (!(role == kAskAtOnceRole ? waitWithoutFrames(go) : advanceUntil(harness, go))) {
            return fail("no go");
        }
    }
    harness.tap(results->getPositiveButton());
    if (role != kAcceptRole) say(kAsked);

    if (!advanceUntil(harness,
                      [&] { return running<MultiPlayerMatchingScene>(harness) != nullptr; })) {
        return fail("no rematch; the message line says \"" + results->getMessage() + "\"");
    }
    std::string keys;
    for (const auto& [key, value] : client->getMatchParameterMap()) {
        keys += (keys.empty() ? "" : ",") + key;
    }
    say(kInRematch + keys);
    for (const std::string& message : client->getSentMessages()) say(kSent + message);
    // Stays in the room until the test is done with it.
    if (!advanceUntil(harness, [&] { return fileExists(folder, kDoneFile); })) {
        return fail("the test never ended");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != kArguments) {
        std::fprintf(stderr,
                     "usage: results_peer PORT SECRET DEVICE_ID USER_ID NAME ROLE FOLDER\n");
        return 2;
    }
    const std::vector<std::string> args(argv, argv + argc);
    Harness::Options options;
    options.assetPaths = {std::string(WG_TEST_FIXTURE_DIR), std::string(WG_ASSET_SOURCE_DIR)};
    int status = 1;
    {
        Harness harness(options);
        RecordingHost host;
        host.uuid = args[3];
        gametest::RecordingSoundPlayer sounds;
        status = play(harness, args);
        MultiplayerEngine::destroyInstance();
        engine::NetworkThread::shutdown();
        VGame::destroyInstance();
        engine::Settings::getInstance().clear();
    }
    return status;
}
