// The headless runner: starts the game through the same start entry as the desktop game, on the
// desktop host, without a display, then plays a whole story stage against the computer. The
// player's side is typed through the keyboard by a scripted player, with touches dispatched as a
// finger would make them; every turn and the result are printed.
//
//   wordchain-headless [--story N] [--stage N] [--seed N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/play/MatchAutoPlayer.h"
#include "app/start/GameStart.h"
#include "core/AppDelegate.h"
#include "core/VGame.h"
#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "match/GameScene.h"

namespace {

constexpr float kFrameWidth = 1080;
constexpr float kFrameHeight = 1920;
constexpr int kStartUpFrames = 30;
// Far more than any stage needs; a match still running then counts as a failure.
constexpr long kMaxMatchFrames = 60L * 60 * 20;
constexpr int kTouchId = 0;

struct Options {
    int story = 1;
    int stage = 2;
    long seed = -1;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (arg == "--story") {
            options.story = static_cast<int>(value);
        } else if (arg == "--stage") {
            options.stage = static_cast<int>(value);
        } else if (arg == "--seed") {
            options.seed = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

int playMatch(const Options& options) {
    auto* director = engine::Director::getInstance();
    const engine::ValueMap map = MatchAutoPlayer::storyStageMap(options.story, options.stage);
    if (map.empty()) {
        std::fprintf(stderr, "no stage %d in story %d\n", options.stage, options.story);
        return 2;
    }
    if (options.seed >= 0) engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    engine::Scene* match = GameScene::createScene(map);
    if (!match) return 1;
    director->replaceScene(match);
    std::printf("story %d, stage %d\n", options.story, options.stage);

    MatchAutoPlayer player(stdout);
    auto* dispatcher = director->getEventDispatcher();
    for (long frame = 0; frame < kMaxMatchFrames && !director->isEnded(); ++frame) {
        director->tick(AppDelegate::kFrameInterval);
        if (player.logResult()) return 0;
        GameScene* scene = MatchAutoPlayer::runningMatch();
        if (!scene) continue;
        player.logTurns(scene);
        const MatchAutoPlayer::Action action = player.next(scene);
        if (action.kind == MatchAutoPlayer::Action::Kind::TAP) {
            dispatcher->dispatchTouchBegan(kTouchId, action.point);
            dispatcher->dispatchTouchEnded(kTouchId, action.point);
        } else if (action.kind == MatchAutoPlayer::Action::Kind::BACK) {
            dispatcher->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
        }
    }
    std::fprintf(stderr, "the match did not end\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: wordchain-headless [--story N] [--stage N] [--seed N]\n");
        return 2;
    }
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    DesktopHost host(files->getWritablePath());
    JNIHelper::setHost(&host);

    auto* director = engine::Director::getInstance();
    director->setFrameSize(kFrameWidth, kFrameHeight);
    GameStart::startEntry();
    engine::Application::getInstance().launch();
    for (int frame = 0; frame < kStartUpFrames && !director->isEnded(); ++frame) {
        director->tick(AppDelegate::kFrameInterval);
    }
    const int status = playMatch(options);

    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    return status;
}
