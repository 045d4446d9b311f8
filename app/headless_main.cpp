// The headless runner: starts the game through the same start entry as the desktop game, on the
// desktop host, without a display, at the splash, and goes the way a player goes: through the home
// screen's story half to the story list, the story of the frontier, its next stage, the match
// against the computer, the results screen and back to the stage list, for as many stages as
// asked (one unless --stages says). Touches are dispatched as a finger would make them; on the
// keyboard a scripted player types its words. Every screen passed, every turn and the result are
// printed, and after each result the lives left and the frontier.
//
// With --story and --stage that stage opens directly as soon as the home screen is up. --deeplink,
// --consent, --remote-config and --game-parameters are what the desktop host tells the game at the
// start (HostLaunch).
//
// With --online it plays an online match instead (OnlinePlay): a quick match, or with --challenge
// a challenge to another player of this machine, answering a challenge that reaches it meanwhile
// as --answer says; with --lobby it starts either from the lobby's buttons. Every turn of both
// sides is printed. --player gives each process a player folder of its own.
//
//   wordchain-headless [--stages N] [--seed N] [--deeplink LINK] [--consent]   (--help: every
//   option)
//   wordchain-headless --story N --stage N [--seed N]
//   wordchain-headless --online [--challenge NAME|DIR] [--lobby] [--answer HOW] [--player NAME|DIR]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/play/HostLaunch.h"
#include "app/play/MatchAutoPlayer.h"
#include "app/play/MatchOptions.h"
#include "app/play/MenuAutoPlayer.h"
#include "app/play/OnlinePlay.h"
#include "app/play/StoryRoadPlayer.h"
#include "app/start/CommandLine.h"
#include "app/start/GameStart.h"
#include "app/start/PlayerFolder.h"
#include "core/AppDelegate.h"
#include "core/VGame.h"
#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/platform/Loop.h"
#include "engine/platform/SteppedPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "match/GameScene.h"

namespace {

constexpr float kFrameWidth = 1080;
constexpr float kFrameHeight = 1920;
// Far more than any stage needs; a match still running then counts as a failure.
constexpr long kMaxMatchFrames = 60L * 60 * 20;
// The same for every stage of a story road, with its screens in between.
constexpr long kMaxStageFrames = kMaxMatchFrames + 60L * 60;
// The splash, the terms screen and the home screen before the first stage.
constexpr long kMaxStartFrames = 60L * 60;
constexpr int kTouchId = 0;
constexpr const char* kProgram = "wordchain-headless";
constexpr int kRefused = 2;

bool openStage(const MatchOptions& options, const engine::ValueMap& map) {
    if (options.seed != MatchOptions::kNoSeed)
        engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    engine::Scene* match = GameScene::createScene(map);
    if (!match) return false;
    engine::Director::getInstance()->replaceScene(match);
    std::printf("story %d, stage %d\n", options.story, options.stage);
    return true;
}

void perform(const MatchAutoPlayer::Action& action) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (action.kind == MatchAutoPlayer::Action::Kind::TAP) {
        dispatcher->dispatchTouchBegan(kTouchId, action.point);
        dispatcher->dispatchTouchEnded(kTouchId, action.point);
    } else if (action.kind == MatchAutoPlayer::Action::Kind::BACK) {
        dispatcher->dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    }
}

int playStoryRoad(const MatchOptions& options) {
    if (options.seed != MatchOptions::kNoSeed)
        engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    const int stages = std::max(options.stages, 1);
    MenuAutoPlayer menu(stdout);
    StoryRoadPlayer road(stdout, {.stages = stages});
    engine::SteppedPlatform platform;
    engine::run(platform,
                {.frames = kMaxStartFrames + kMaxStageFrames * stages, .afterFrame = [&](long) {
                     menu.logScreen();
                     // Each acts on its own screens only.
                     const MatchAutoPlayer::Action onMenu = menu.next();
                     const MatchAutoPlayer::Action onRoad = road.next();
                     perform(onMenu.kind != MatchAutoPlayer::Action::Kind::NONE ? onMenu : onRoad);
                     return !road.isDone();
                 }});
    if (!road.isDone()) std::fprintf(stderr, "the story road did not end\n");
    return road.isDone() && !road.hasFailed() ? 0 : 1;
}

// Opens the stage as soon as the home screen is up, before anything is tapped there.
int playMatch(const MatchOptions& options, const engine::ValueMap& map) {
    MenuAutoPlayer menu(stdout);
    MatchAutoPlayer player(stdout);
    bool opened = false;
    bool ended = false;
    engine::SteppedPlatform platform;
    engine::run(platform, {.frames = kMaxStartFrames + kMaxMatchFrames, .afterFrame = [&](long) {
                               menu.logScreen();
                               ended = player.logResult();
                               if (ended) return false;
                               if (!opened) {
                                   if (!MenuAutoPlayer::isHomeUp()) {
                                       perform(menu.next());
                                       return true;
                                   }
                                   opened = true;
                                   return openStage(options, map);
                               }
                               GameScene* scene = MatchAutoPlayer::runningMatch();
                               if (!scene) return true;
                               player.logTurns(scene);
                               perform(player.next(scene));
                               return true;
                           }});
    if (ended) return 0;
    if (opened) std::fprintf(stderr, "the match did not end\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    GameStart::addAssetSearchPaths();
    MatchOptions options;
    CommandLine line(kProgram, MatchOptions::summary());
    options.declare(line);
    const CommandLine::Result parsed = line.parse(argc, argv);
    if (parsed.outcome == CommandLine::Outcome::HELP) {
        std::fputs(line.usage().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == CommandLine::Outcome::REFUSED) {
        std::fprintf(stderr, "%s\n", parsed.message.c_str());
        return kRefused;
    }
    if (const char* option = options.windowOnlyOption()) {
        std::fprintf(stderr,
                     "%s: %s needs the window, which ./play opens when a display is there\n",
                     kProgram, option);
        return kRefused;
    }
    const bool stageGiven = MatchOptions::namesAStage(argc, argv);
    if (const std::string problem = options.problem(stageGiven); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
        return kRefused;
    }
    const bool oneStage = stageGiven && options.stages == 0 && !options.online;
    const engine::ValueMap map = oneStage
                                     ? MatchAutoPlayer::storyStageMap(options.story, options.stage)
                                     : engine::ValueMap{};
    if (oneStage && map.empty()) {
        std::fprintf(stderr, "%s: no stage %d in story %d in the game's data\n", kProgram,
                     options.stage, options.story);
        return kRefused;
    }
    engine::FileUtils::setApplicationFolder(GameStart::kDataFolder);
    if (std::string error; !PlayerFolder::choose(options.player, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    DesktopHost host(files->getWritablePath());
    JNIHelper::setHost(&host);

    auto* director = engine::Director::getInstance();
    director->setFrameSize(kFrameWidth, kFrameHeight);
    GameStart::startEntry();
    engine::Application::getInstance().launch();
    HostLaunch::start(host, options.host);
    const int status = options.online ? OnlinePlay::playHeadless(options, perform)
                       : oneStage     ? playMatch(options, map)
                                      : playStoryRoad(options);

    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    return status;
}
