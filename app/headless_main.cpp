// The headless runner: starts the game through the same start entry as the desktop game, on the
// desktop host, without a display, then plays a whole story stage against the computer. The
// player's side is typed through the keyboard by a scripted player, with touches dispatched as a
// finger would make them; every turn and the result are printed.
//
// With --stages N it starts at the story list instead and plays N stages in a row the way a
// player goes: the story of the frontier, its next stage, the match, the results screen and back
// to the stage list; after each result it prints the lives left and the frontier.
//
// With --online it plays an online match instead (OnlinePlay): a quick match, or with --challenge
// a challenge to another player of this machine, accepting a challenge that reaches it meanwhile;
// every turn of both sides is printed. --player gives each process a player folder of its own.
//
//   wordchain-headless [--story N] [--stage N] [--seed N] [--autoplay]   (--help: every option)
//   wordchain-headless --stages N [--seed N]
//   wordchain-headless --online [--challenge NAME|DIR] [--player NAME|DIR]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/play/MatchAutoPlayer.h"
#include "app/play/MatchOptions.h"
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
#include "progression/SinglePlayerScene.h"

namespace {

constexpr float kFrameWidth = 1080;
constexpr float kFrameHeight = 1920;
constexpr int kStartUpFrames = 30;
// Far more than any stage needs; a match still running then counts as a failure.
constexpr long kMaxMatchFrames = 60L * 60 * 20;
// The same for every stage of a story road, with its screens in between.
constexpr long kMaxStageFrames = kMaxMatchFrames + 60L * 60;
constexpr int kTouchId = 0;
constexpr const char* kProgram = "wordchain-headless";
constexpr int kRefused = 2;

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
    auto* director = engine::Director::getInstance();
    if (options.seed != MatchOptions::kNoSeed)
        engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    engine::Scene* list = SinglePlayerScene::createScene();
    if (!list) return 1;
    director->replaceScene(list);
    StoryRoadPlayer road(stdout, {.stages = options.stages});
    engine::SteppedPlatform platform;
    engine::run(platform, {.frames = kMaxStageFrames * options.stages, .afterFrame = [&](long) {
                               perform(road.next());
                               return !road.isDone();
                           }});
    if (!road.isDone()) std::fprintf(stderr, "the story road did not end\n");
    return road.isDone() && !road.hasFailed() ? 0 : 1;
}

int playMatch(const MatchOptions& options, const engine::ValueMap& map) {
    auto* director = engine::Director::getInstance();
    if (options.seed != MatchOptions::kNoSeed)
        engine::seedRandom(static_cast<std::uint32_t>(options.seed));
    engine::Scene* match = GameScene::createScene(map);
    if (!match) return 1;
    director->replaceScene(match);
    std::printf("story %d, stage %d\n", options.story, options.stage);

    MatchAutoPlayer player(stdout);
    bool ended = false;
    engine::SteppedPlatform platform;
    engine::run(platform, {.frames = kMaxMatchFrames, .afterFrame = [&](long) {
                               ended = player.logResult();
                               if (ended) return false;
                               GameScene* scene = MatchAutoPlayer::runningMatch();
                               if (!scene) return true;
                               player.logTurns(scene);
                               perform(player.next(scene));
                               return true;
                           }});
    if (ended) return 0;
    std::fprintf(stderr, "the match did not end\n");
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
    const bool stageGiven = std::any_of(argv + 1, argv + argc, [](const char* arg) {
        return std::strcmp(arg, "--story") == 0 || std::strcmp(arg, "--stage") == 0;
    });
    if (const std::string problem = options.problem(stageGiven); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
        return kRefused;
    }
    const engine::ValueMap map = options.stages > 0 || options.online
                                     ? engine::ValueMap{}
                                     : MatchAutoPlayer::storyStageMap(options.story, options.stage);
    if (options.stages == 0 && !options.online && map.empty()) {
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
    engine::SteppedPlatform platform;
    engine::run(platform, {.frames = kStartUpFrames});
    const int status = options.online       ? OnlinePlay::playHeadless(options, perform)
                       : options.stages > 0 ? playStoryRoad(options)
                                            : playMatch(options, map);

    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    return status;
}
