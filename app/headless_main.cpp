// The headless runner: starts the game through the same start entry as the desktop game, on the
// desktop host, without a display, and goes from the splash through the home screen into a story
// stage, which it plays against the computer. Taps are dispatched as a finger would make them: on
// the home screen and the story list, then on the keyboard, where a scripted player types its
// words. Every screen passed, every turn and the result are printed.
//
//   wordchain-headless [--story N --stage N] [--seed N] [--deeplink LINK] [--consent]
//                      [--remote-config FILE] [--game-parameters FILE]
//
// Without --story and --stage the stage is the one the story list's play button starts; with them
// that stage opens directly once the home screen is up. --deeplink, --consent, --remote-config and
// --game-parameters are what the host tells the game at start (see HostLaunch).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/play/HostLaunch.h"
#include "app/play/MatchAutoPlayer.h"
#include "app/play/MenuAutoPlayer.h"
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
// Far more than the start-up and any stage need; a match still running then counts as a failure.
constexpr long kMaxFrames = 60L * 60 * 20;
constexpr int kTouchId = 0;

struct Options {
    int story = 0;
    int stage = 0;
    long seed = -1;
    HostLaunch::Options host;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--consent") {
            options.host.consent = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--story") {
            options.story = std::atoi(value.c_str());
        } else if (arg == "--stage") {
            options.stage = std::atoi(value.c_str());
        } else if (arg == "--seed") {
            options.seed = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--deeplink") {
            options.host.deepLink = value;
        } else if (arg == "--remote-config") {
            options.host.remoteConfig = value;
        } else if (arg == "--game-parameters") {
            options.host.gameParameters = value;
        } else {
            return false;
        }
    }
    return (options.story == 0) == (options.stage == 0);
}

void dispatch(const MatchAutoPlayer::Action& action) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (action.kind == MatchAutoPlayer::Action::Kind::TAP) {
        dispatcher->dispatchTouchBegan(kTouchId, action.point);
        dispatcher->dispatchTouchEnded(kTouchId, action.point);
    } else if (action.kind == MatchAutoPlayer::Action::Kind::BACK) {
        dispatcher->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    }
}

// The stage asked for on the command line, once the home screen is up.
bool openStage(const Options& options) {
    const engine::ValueMap map = MatchAutoPlayer::storyStageMap(options.story, options.stage);
    engine::Scene* match = map.empty() ? nullptr : GameScene::createScene(map);
    if (!match) {
        std::fprintf(stderr, "no stage %d in story %d\n", options.stage, options.story);
        return false;
    }
    std::printf("story %d, stage %d\n", options.story, options.stage);
    engine::Director::getInstance()->replaceScene(match);
    return true;
}

int play(const Options& options, HostLaunch& launch) {
    auto* director = engine::Director::getInstance();
    MenuAutoPlayer menu(stdout);
    MatchAutoPlayer player(stdout);
    bool stageOpened = false;
    for (long frame = 0; frame < kMaxFrames && !director->isEnded(); ++frame) {
        director->tick(AppDelegate::kFrameInterval);
        launch.onFrame();
        menu.logScreen();
        if (player.logResult()) return 0;
        if (GameScene* scene = MatchAutoPlayer::runningMatch()) {
            player.logTurns(scene);
            dispatch(player.next(scene));
        } else if (options.story != 0 && !stageOpened && MenuAutoPlayer::isHomeUp()) {
            if (!openStage(options)) return 2;
            stageOpened = true;
        } else {
            dispatch(menu.next());
        }
    }
    std::fprintf(stderr, "the match did not end\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: wordchain-headless [--story N --stage N] [--seed N] "
                     "[--deeplink LINK] [--consent]\n"
                     "                          [--remote-config FILE] [--game-parameters FILE]\n");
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
    if (options.seed >= 0) engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    HostLaunch launch(host, options.host);
    launch.start();
    const int status = play(options, launch);

    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    return status;
}
