// The desktop executable: starts the game at its splash, which hands over to the home screen,
// where a person plays with the mouse; or opens one story stage directly as soon as the home
// screen is up (--story, --stage); or shows a registered test scene in a window, or renders one to
// a PNG file without a display.
//
//   wordchain [--window-size WxH] [--autoplay [--stages N]] [--shots DIR]
//   wordchain --story N --stage N [--seed N] [--window-size WxH] [--autoplay] [--shots DIR]
//   wordchain [--deeplink LINK] [--consent] [--remote-config FILE] [--game-parameters FILE]
//   wordchain --daily [--player NAME|DIR] [--autoplay] [--shots DIR]
//   wordchain --online [--challenge NAME|DIR] [--rematch] [--player NAME|DIR] [--autoplay]
//             [--shots DIR]
//   wordchain --scene NAME [--window-size WxH]
//   wordchain --render-scene NAME --seconds S --out FILE.png [--window-size WxH]
//
// Every screen the game passes is printed ("screen: home"). --autoplay lets the scripted players
// click for the person, through SDL's event queue as a real mouse's clicks arrive: from the home
// screen's story half into the story road, where it quits the first match (a life is spent),
// looks at the lives dialog, then plays N stages (1 unless --stages says) through their results;
// or, with a stage named, that match to its end. The program then ends. --shots saves the
// window's frame of the splash and the home screen into DIR, then each screen of the road once it
// has settled and each match in its middle, or the named match's start, middle and end and its
// results. --deeplink, --consent, --remote-config and --game-parameters are what the desktop host
// tells the game at the start (HostLaunch).
//
// --daily clicks the home screen's daily-challenges button instead of its story half; with
// --autoplay the scripted player then starts the special match of the set from its card's GO
// button and plays it to the results (DailyChallengePlayer), --shots saving the dialog while its
// cards spin in and at rest, the special match and its results.
//
// --online opens the matching screen for an online match instead (OnlinePlay), a quick match or
// with --challenge a challenge to another player of this machine; --player plays from a player
// folder of its own, so that two windows are two players; --rematch plays a rematch after the
// match, asked for with the results screen's button.
//
// For the window test there is a scripted mode: --click X,Y clicks the left mouse button at that
// window pixel after the first frames (through SDL's own event queue, as a real click arrives),
// --frames N stops after N frames, --ready FILE is then written with the window's place on the
// screen, and the window stays open until the file named by --hold exists. --help lists every
// option; the headless runner reads the match's options through the same parser.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/play/DailyChallengePlayer.h"
#include "app/play/HostLaunch.h"
#include "app/play/MatchAutoPlayer.h"
#include "app/play/MatchOptions.h"
#include "app/play/MenuAutoPlayer.h"
#include "app/play/OnlinePlay.h"
#include "app/play/OnlinePlayer.h"
#include "app/play/StoryRoadPlayer.h"
#include "app/scenes/TestScenes.h"
#include "app/start/CommandLine.h"
#include "app/start/GameStart.h"
#include "app/start/PlayerFolder.h"
#include "core/AppDelegate.h"
#include "core/VGame.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Loop.h"
#include "engine/platform/SteppedPlatform.h"
#include "engine/platform/WindowPlatform.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "match/GameScene.h"

namespace {

constexpr int kDefaultWidth = 450;
constexpr int kDefaultHeight = 720;
constexpr int kClickFrame = 3;
constexpr auto kHoldPoll = std::chrono::milliseconds(20);
constexpr auto kHoldLimit = std::chrono::seconds(60);
const char* const kProgram = "wordchain";
constexpr int kRefused = 2;
constexpr double kMaxSeconds = 3600;
constexpr std::int64_t kMaxFrames = 1'000'000'000;
constexpr int kMatchWidth = 480;
constexpr int kMatchHeight = 785;
// The splash shot waits for the logo and its gears, the home shot for the screen's entry.
constexpr long kSplashShotFrames = 20;
constexpr long kHomeShotFrames = 30;
// The start shot waits for the opening; the middle one for this many turns of the player.
constexpr long kStartShotFrame = 150;
constexpr long kMiddleShotTurns = 2;
constexpr long kResultsShotFrames = 30;
// Lets a new bubble rise into view before the middle shot.
constexpr long kShotSettleFrames = 40;

struct Options {
    MatchOptions match;
    std::string scene;
    std::string renderScene;
    float seconds = 0;
    std::string out;
    // -1: no click.
    int clickX = -1, clickY = -1;
    long frames = -1;
    std::string ready;
    std::string hold;

    int width() const { return match.windowSizeGiven() ? match.width : kDefaultWidth; }
    int height() const { return match.windowSizeGiven() ? match.height : kDefaultHeight; }
    bool click() const { return clickX >= 0; }
};

void declareTestModes(CommandLine& line, Options& o) {
    line.section("Test modes of the window");
    line.text("--scene", "NAME", "shows a registered test scene in the window", o.scene);
    line.text("--render-scene", "NAME", "renders a test scene to a PNG file, without a display",
              o.renderScene);
    line.decimal("--seconds", "a time in seconds", "how long the rendered scene runs first", 0,
                 kMaxSeconds, o.seconds);
    line.text("--out", "FILE", "the PNG file of --render-scene", o.out);
    line.pair("--click", "a pixel", "X,Y", ',', "clicks the left button at that window pixel", 0,
              MatchOptions::kMaxWindowSide, o.clickX, o.clickY);
    line.number("--frames", "a number of frames", "stops after N frames", 0, kMaxFrames, o.frames);
    line.text("--ready", "FILE", "written with the window's place on the screen at the end",
              o.ready);
    line.text("--hold", "FILE", "the window stays open until this file exists", o.hold);
}

const scenes::TestScene* startScene(const std::string& name) {
    const scenes::TestScene* scene = scenes::findTestScene(name);
    if (!scene) {
        std::fprintf(stderr, "%s: no test scene named \"%s\"\n", kProgram, name.c_str());
        return nullptr;
    }
    scenes::addTestMediaSearchPath();
    engine::Director::getInstance()->setDesignResolutionSize(scene->designSize.width,
                                                             scene->designSize.height);
    return scene;
}

int renderToFile(const Options& o) {
    const scenes::TestScene* scene = startScene(o.renderScene);
    if (!scene) return kRefused;
    if (o.out.empty()) {
        std::fprintf(stderr, "%s: --render-scene needs --out FILE.png\n", kProgram);
        return kRefused;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width()), static_cast<float>(o.height()));
    auto backend =
        engine::render::SdlBackend::createOffscreen(o.width(), o.height(), scene->designSize);
    if (!backend) return 1;
    backend->attach(director);
    director->runWithScene(scene->create());
    // At least one frame, so there is a picture even at 0 seconds.
    director->tick(0);
    engine::SteppedPlatform platform;
    engine::run(platform, {.frames = std::lround(o.seconds / director->getAnimationInterval())});
    const bool saved = backend->saveFrame(o.out);
    backend.reset();
    engine::Director::destroyInstance();
    return saved ? 0 : 1;
}

void pushClick(engine::render::SdlWindow& window, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = SDL_GetWindowID(window.getBackend().getWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void writeReady(const Options& o, engine::render::SdlWindow& window) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window.getBackend().getWindow(), &x, &y);
    std::ofstream(o.ready) << x << ' ' << y << ' ' << o.width() << ' ' << o.height() << '\n';
}

void waitForHold(const std::string& hold) {
    const auto limit = std::chrono::steady_clock::now() + kHoldLimit;
    while (!std::filesystem::exists(hold) && std::chrono::steady_clock::now() < limit) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(kHoldPoll);
    }
}

int showWindow(const Options& o) {
    const scenes::TestScene* scene = startScene(o.scene);
    if (!scene) return kRefused;
    auto window =
        engine::render::SdlWindow::open(kProgram, o.width(), o.height(), scene->designSize);
    if (!window) return 1;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width()), static_cast<float>(o.height()));
    window->getBackend().attach(director);
    director->runWithScene(scene->create());
    engine::WindowPlatform platform(*window);
    engine::run(platform, {.frames = o.frames, .afterFrame = [&](long frame) {
                               // Arrives with the input of the next frame.
                               if (o.click() && frame + 1 == kClickFrame)
                                   pushClick(*window, o.clickX, o.clickY);
                               return true;
                           }});
    if (!o.ready.empty()) writeReady(o, *window);
    if (!o.hold.empty()) waitForHold(o.hold);
    window.reset();
    engine::Director::destroyInstance();
    return 0;
}

void pushBack(engine::render::SdlWindow& window) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window.getBackend().getWindow());
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void shoot(const Options& o, engine::render::SdlWindow& window, const char* name) {
    if (o.match.shots.empty()) return;
    std::filesystem::create_directories(o.match.shots);
    const std::string path = o.match.shots + "/" + name + ".png";
    if (window.getBackend().saveFrame(path)) std::printf("saved %s\n", path.c_str());
}

void perform(engine::render::SdlWindow& window, const MatchAutoPlayer::Action& action) {
    if (action.kind == MatchAutoPlayer::Action::Kind::TAP) {
        const engine::Vec2 pixel = window.getBackend().designToPixel(action.point);
        pushClick(window, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    } else if (action.kind == MatchAutoPlayer::Action::Kind::BACK) {
        pushBack(window);
    }
}

// The start before the story list or the named stage: every screen passed is printed, the splash
// and the home screen are saved once each when they have been up for a moment, and with --autoplay
// the scripted player leads on (the terms screen, the home screen's dialogs and its story half).
class StartScreens {
public:
    explicit StartScreens(const Options& o, MenuAutoPlayer::Way way = MenuAutoPlayer::Way::kStory)
        : o_(o), menu_(stdout, way) {}

    // Once a frame; act says whether the scripted player may click.
    void onFrame(engine::render::SdlWindow& window, bool act) {
        menu_.logScreen();
        const std::string screen = MenuAutoPlayer::runningScreen();
        if (screen == "splash" && ++splashFrames_ == kSplashShotFrames) shoot(o_, window, "splash");
        if (MenuAutoPlayer::isHomeUp() && ++homeFrames_ == kHomeShotFrames) {
            shoot(o_, window, "home");
        }
        if (act && o_.match.autoplay) perform(window, menu_.next());
    }
    bool hasOpenedDailyChallenges() const { return menu_.hasOpenedDailyChallenges(); }

private:
    const Options& o_;
    MenuAutoPlayer menu_;
    long splashFrames_ = 0;
    long homeFrames_ = 0;
};

// Starts the game in a window the way the phone would (host, director, start entry, launch, the
// host's start-up messages), hands the window to play from the splash on and takes everything down
// again; play's answer is the exit status.
int playInWindow(Options o,
                 const std::function<int(const Options&, engine::render::SdlWindow&)>& play) {
    if (!o.match.windowSizeGiven()) {
        o.match.width = kMatchWidth;
        o.match.height = kMatchHeight;
    }
    engine::FileUtils::setApplicationFolder(GameStart::kDataFolder);
    if (std::string error; !PlayerFolder::choose(o.match.player, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    DesktopHost host(files->getWritablePath());
    JNIHelper::setHost(&host);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width()), static_cast<float>(o.height()));
    GameStart::startEntry();
    engine::Application::getInstance().launch();
    auto window = engine::render::SdlWindow::open(AppDelegate::kWindowTitle, o.width(), o.height(),
                                                  director->getWinSize());
    if (!window) return 1;
    window->getBackend().attach(director);
    HostLaunch::start(host, o.match.host);

    const int status = play(o, *window);
    window.reset();
    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    // The audio engine outlives the window, so the last of SDL goes only now.
    SDL_Quit();
    return status;
}

void seed(const Options& o) {
    if (o.match.seed != MatchOptions::kNoSeed) {
        engine::seedRandom(static_cast<std::uint32_t>(o.match.seed));
    }
}

// The stage opens as soon as the home screen is up, before anything is clicked there.
int playMatch(const Options& o, engine::render::SdlWindow& window, const engine::ValueMap& map) {
    StartScreens start(o);
    MatchAutoPlayer player(stdout);
    bool opened = false;
    long matchFrames = 0;
    long middleShotAt = -1;
    bool endShot = false;
    long resultsFrames = -1;
    engine::WindowPlatform platform(window);
    engine::run(platform, {.frames = o.frames, .afterFrame = [&](long) {
                               start.onFrame(window, !opened);
                               if (!opened && MenuAutoPlayer::isHomeUp()) {
                                   opened = true;
                                   seed(o);
                                   engine::Scene* match = GameScene::createScene(map);
                                   if (!match) return false;
                                   engine::Director::getInstance()->replaceScene(match);
                               }
                               if (resultsFrames < 0 && player.logResult()) resultsFrames = 0;
                               if (resultsFrames >= 0 && ++resultsFrames == kResultsShotFrames) {
                                   shoot(o, window, "results");
                                   if (o.match.autoplay) return false;
                               }
                               if (GameScene* scene = MatchAutoPlayer::runningMatch()) {
                                   if (++matchFrames == kStartShotFrame) shoot(o, window, "start");
                                   player.logTurns(scene);
                                   if (middleShotAt < 0 &&
                                       scene->getPlayerTurns() >= kMiddleShotTurns &&
                                       scene->getOpponentTurns() >= kMiddleShotTurns) {
                                       middleShotAt = matchFrames + kShotSettleFrames;
                                   }
                                   if (matchFrames == middleShotAt) shoot(o, window, "middle");
                                   if (!endShot && scene->isResultScheduled()) {
                                       endShot = true;
                                       shoot(o, window, "end");
                                   }
                                   if (o.match.autoplay) perform(window, player.next(scene));
                               }
                               return true;
                           }});
    return resultsFrames >= 0 || !o.match.autoplay ? 0 : 1;
}

int playStoryRoad(const Options& o, engine::render::SdlWindow& window) {
    seed(o);
    StartScreens start(o);
    StoryRoadPlayer road(stdout, {.stages = std::max(o.match.stages, 1), .leaveFirstMatch = true});
    const GameScene* match = nullptr;
    int matches = 0;
    long middleShotAt = -1;
    long frames = 0;
    engine::WindowPlatform platform(window);
    engine::run(platform, {.frames = o.frames, .afterFrame = [&](long) {
                               ++frames;
                               start.onFrame(window, true);
                               if (!o.match.autoplay) return true;
                               perform(window, road.next());
                               const std::string settled = road.settledScreen();
                               if (!settled.empty()) shoot(o, window, settled.c_str());
                               // Each match of the road once both sides have played a few words.
                               const GameScene* scene = MatchAutoPlayer::runningMatch();
                               if (scene != match) {
                                   match = scene;
                                   middleShotAt = -1;
                                   if (scene) ++matches;
                               }
                               if (scene && middleShotAt < 0 &&
                                   scene->getPlayerTurns() >= kMiddleShotTurns &&
                                   scene->getOpponentTurns() >= kMiddleShotTurns) {
                                   middleShotAt = frames + kShotSettleFrames;
                               }
                               if (scene && frames == middleShotAt) {
                                   shoot(o, window, ("match-" + std::to_string(matches)).c_str());
                               }
                               return !road.isDone();
                           }});
    return !o.match.autoplay || (road.isDone() && !road.hasFailed()) ? 0 : 1;
}

// The daily challenges' button is clicked as soon as the home screen is clear, even without
// --autoplay; with it the special match of the set is played from its card's GO button.
int playDaily(Options o, engine::render::SdlWindow& window) {
    seed(o);
    // The way to the button is the scripted player's, whoever plays after it.
    const bool person = !o.match.autoplay;
    o.match.autoplay = true;
    StartScreens start(o, MenuAutoPlayer::Way::kDailyChallenges);
    DailyChallengePlayer daily(stdout);
    engine::WindowPlatform platform(window);
    engine::run(platform, {.frames = o.frames, .afterFrame = [&](long) {
                               start.onFrame(window, true);
                               if (!start.hasOpenedDailyChallenges() || person) return true;
                               perform(window, daily.next());
                               const std::string shot = daily.shotName();
                               if (!shot.empty()) shoot(o, window, shot.c_str());
                               return !daily.isDone();
                           }});
    return person || (daily.isDone() && !daily.hasFailed()) ? 0 : 1;
}

// Online, the window plays what a person asks of the matching screen; with --autoplay the scripted
// player types and the program ends with the results.
int playOnline(const Options& o, engine::render::SdlWindow& window) {
    std::string error;
    std::unique_ptr<OnlinePlayer> player =
        OnlinePlay::begin(o.match, o.match.autoplay, MatchAutoPlayer::kFramesPerTap, stdout, error);
    if (!player) {
        std::fprintf(stderr, "%s: --challenge %s: %s\n", kProgram, o.match.challenge.c_str(),
                     error.c_str());
        return 1;
    }
    engine::WindowPlatform platform(window);
    engine::run(platform, {.frames = o.frames, .afterFrame = [&](long) {
                               perform(window, player->next());
                               const std::string shot = player->shotName();
                               if (!shot.empty()) shoot(o, window, shot.c_str());
                               return !player->isDone();
                           }});
    return player->hasFailed() || (o.match.autoplay && !player->isDone()) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    GameStart::addAssetSearchPaths();
    Options options;
    CommandLine line(kProgram, MatchOptions::summary());
    options.match.declare(line);
    declareTestModes(line, options);
    const CommandLine::Result parsed = line.parse(argc, argv);
    if (parsed.outcome == CommandLine::Outcome::HELP) {
        std::fputs(line.usage().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == CommandLine::Outcome::REFUSED) {
        std::fprintf(stderr, "%s\n", parsed.message.c_str());
        return kRefused;
    }
    if (!options.renderScene.empty()) return renderToFile(options);
    if (!options.scene.empty()) return showWindow(options);
    // Without a stage named, the player goes from the home screen.
    const bool stageGiven = MatchOptions::namesAStage(argc, argv);
    if (const std::string problem = options.match.problem(stageGiven); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
        return kRefused;
    }
    if (options.match.online) return playInWindow(options, playOnline);
    if (options.match.daily) return playInWindow(options, playDaily);
    if (!stageGiven || options.match.stages > 0) return playInWindow(options, playStoryRoad);
    const engine::ValueMap map =
        MatchAutoPlayer::storyStageMap(options.match.story, options.match.stage);
    if (map.empty()) {
        std::fprintf(stderr, "%s: no stage %d in story %d in the game's data\n", kProgram,
                     options.match.stage, options.match.story);
        return kRefused;
    }
    return playInWindow(options, [&map](const Options& o, engine::render::SdlWindow& window) {
        return playMatch(o, window, map);
    });
}
