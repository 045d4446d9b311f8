// The desktop executable: starts the game and opens a story stage that a person plays with the
// mouse; or shows a registered test scene in a window, or renders one to a PNG file without a
// display.
//
//   wordchain [--story N] [--stage N] [--window-size WxH] [--autoplay] [--shots DIR]
//   wordchain --scene NAME [--window-size WxH]
//   wordchain --render-scene NAME --seconds S --out FILE.png [--window-size WxH]
//
// --autoplay lets the scripted player play the match by clicks pushed into SDL's event queue, as
// a real mouse's clicks arrive, and ends the program with the results screen; --shots saves the
// window's frame at the match's start, middle and end and of the results screen into DIR.
//
// For the window test there is a scripted mode: --click X,Y clicks the left mouse button at that
// window pixel after the first frames (through SDL's own event queue, as a real click arrives),
// --frames N stops after N frames, --ready FILE is then written with the window's place on the
// screen, and the window stays open until the file named by --hold exists.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/play/MatchAutoPlayer.h"
#include "app/scenes/TestScenes.h"
#include "app/start/GameStart.h"
#include "core/AppDelegate.h"
#include "core/VGame.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "match/GameScene.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kDefaultWidth = 450;
constexpr int kDefaultHeight = 720;
constexpr int kClickFrame = 3;
constexpr auto kHoldPoll = std::chrono::milliseconds(20);
constexpr auto kHoldLimit = std::chrono::seconds(60);
const char* const kTitle = "wordchain";
constexpr int kMatchWidth = 480;
constexpr int kMatchHeight = 785;
constexpr int kStartUpFrames = 30;
// The start shot waits for the opening; the middle one for this many turns of the player.
constexpr long kStartShotFrame = 150;
constexpr long kMiddleShotTurns = 2;
constexpr long kResultsShotFrames = 30;
// Lets a new bubble rise into view before the middle shot.
constexpr long kShotSettleFrames = 40;

struct Options {
    std::string scene;
    std::string renderScene;
    float seconds = 0;
    std::string out;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool click = false;
    int clickX = 0, clickY = 0;
    long frames = -1;
    std::string ready;
    std::string hold;
    int story = 1;
    int stage = 2;
    bool autoplay = false;
    std::string shots;
    bool sizeGiven = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        const bool hasValue = i + 1 < argc;
        if (!hasValue) return false;
        const std::string value = argv[++i];
        if (arg == "--scene") {
            o.scene = value;
        } else if (arg == "--render-scene") {
            o.renderScene = value;
        } else if (arg == "--seconds") {
            o.seconds = std::strtof(value.c_str(), nullptr);
        } else if (arg == "--out") {
            o.out = value;
        } else if (arg == "--window-size") {
            if (std::sscanf(value.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 ||
                o.height <= 0)
                return false;
            o.sizeGiven = true;
        } else if (arg == "--click") {
            if (std::sscanf(value.c_str(), "%d,%d", &o.clickX, &o.clickY) != 2) return false;
            o.click = true;
        } else if (arg == "--frames") {
            o.frames = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--ready") {
            o.ready = value;
        } else if (arg == "--hold") {
            o.hold = value;
        } else if (arg == "--story") {
            o.story = std::atoi(value.c_str());
        } else if (arg == "--stage") {
            o.stage = std::atoi(value.c_str());
        } else if (arg == "--shots") {
            o.shots = value;
        } else {
            return false;
        }
    }
    return true;
}

const scenes::TestScene* startScene(const std::string& name) {
    const scenes::TestScene* scene = scenes::findTestScene(name);
    if (!scene) {
        std::fprintf(stderr, "wordchain: no test scene named \"%s\"\n", name.c_str());
        return nullptr;
    }
    scenes::addTestMediaSearchPath();
    engine::Director::getInstance()->setDesignResolutionSize(scene->designSize.width,
                                                             scene->designSize.height);
    return scene;
}

int renderToFile(const Options& o) {
    const scenes::TestScene* scene = startScene(o.renderScene);
    if (!scene || o.out.empty()) return 2;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width), static_cast<float>(o.height));
    auto backend =
        engine::render::SdlBackend::createOffscreen(o.width, o.height, scene->designSize);
    if (!backend) return 1;
    backend->attach(director);
    director->runWithScene(scene->create());
    // At least one frame, so there is a picture even at 0 seconds.
    director->tick(0);
    for (double t = 0; t + kFrameSeconds / 2 < o.seconds; t += kFrameSeconds)
        director->tick(kFrameSeconds);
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
    std::ofstream(o.ready) << x << ' ' << y << ' ' << o.width << ' ' << o.height << '\n';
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
    if (!scene) return 2;
    auto window = engine::render::SdlWindow::open(kTitle, o.width, o.height, scene->designSize);
    if (!window) return 1;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width), static_cast<float>(o.height));
    window->getBackend().attach(director);
    director->runWithScene(scene->create());
    const Uint32 frameMs = static_cast<Uint32>(kFrameSeconds * 1000);
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        const Uint32 start = SDL_GetTicks();
        if (o.click && frame == kClickFrame) pushClick(*window, o.clickX, o.clickY);
        if (!window->pollEvents() || director->isEnded()) break;
        director->tick(kFrameSeconds);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < frameMs) SDL_Delay(frameMs - spent);
    }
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
    if (o.shots.empty()) return;
    std::filesystem::create_directories(o.shots);
    const std::string path = o.shots + "/" + name + ".png";
    if (window.getBackend().saveFrame(path)) std::printf("saved %s\n", path.c_str());
}

int playMatch(Options o) {
    if (!o.sizeGiven) {
        o.width = kMatchWidth;
        o.height = kMatchHeight;
    }
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    DesktopHost host(files->getWritablePath());
    JNIHelper::setHost(&host);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<float>(o.width), static_cast<float>(o.height));
    GameStart::startEntry();
    engine::Application::getInstance().launch();
    auto window = engine::render::SdlWindow::open(AppDelegate::kWindowTitle, o.width, o.height,
                                                  director->getWinSize());
    if (!window) return 1;
    window->getBackend().attach(director);
    for (int frame = 0; frame < kStartUpFrames; ++frame) director->tick(kFrameSeconds);

    const engine::ValueMap map = MatchAutoPlayer::storyStageMap(o.story, o.stage);
    engine::Scene* match = map.empty() ? nullptr : GameScene::createScene(map);
    if (!match) {
        std::fprintf(stderr, "wordchain: no stage %d in story %d\n", o.stage, o.story);
        return 2;
    }
    director->replaceScene(match);

    MatchAutoPlayer player(stdout);
    long middleShotAt = -1;
    bool endShot = false;
    long resultsFrames = -1;
    const Uint32 frameMs = static_cast<Uint32>(kFrameSeconds * 1000);
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        const Uint32 started = SDL_GetTicks();
        if (!window->pollEvents() || director->isEnded()) break;
        director->tick(kFrameSeconds);
        if (frame == kStartShotFrame) shoot(o, *window, "start");
        if (resultsFrames < 0 && player.logResult()) resultsFrames = 0;
        if (resultsFrames >= 0 && ++resultsFrames == kResultsShotFrames) {
            shoot(o, *window, "results");
            if (o.autoplay) break;
        }
        if (GameScene* scene = MatchAutoPlayer::runningMatch()) {
            player.logTurns(scene);
            if (middleShotAt < 0 && scene->getPlayerTurns() >= kMiddleShotTurns &&
                scene->getOpponentTurns() >= kMiddleShotTurns) {
                middleShotAt = frame + kShotSettleFrames;
            }
            if (frame == middleShotAt) shoot(o, *window, "middle");
            if (!endShot && scene->isResultScheduled()) {
                endShot = true;
                shoot(o, *window, "end");
            }
            if (o.autoplay) {
                const MatchAutoPlayer::Action action = player.next(scene);
                if (action.kind == MatchAutoPlayer::Action::Kind::TAP) {
                    const engine::Vec2 pixel = window->getBackend().designToPixel(action.point);
                    pushClick(*window, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
                } else if (action.kind == MatchAutoPlayer::Action::Kind::BACK) {
                    pushBack(*window);
                }
            }
        }
        const Uint32 spent = SDL_GetTicks() - started;
        if (spent < frameMs) SDL_Delay(frameMs - spent);
    }
    window.reset();
    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    // The audio engine outlives the window, so the last of SDL goes only now.
    SDL_Quit();
    return resultsFrames >= 0 || !o.autoplay ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: wordchain [--story N] [--stage N] [--window-size WxH] [--autoplay] "
                     "[--shots DIR]\n"
                     "       wordchain --scene NAME [--window-size WxH]\n"
                     "       wordchain --render-scene NAME --seconds S --out FILE.png "
                     "[--window-size WxH]\n");
        return 2;
    }
    if (!options.renderScene.empty()) return renderToFile(options);
    return options.scene.empty() ? playMatch(options) : showWindow(options);
}
