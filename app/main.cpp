// The desktop executable: shows a registered test scene in a window, or renders one to a PNG
// file without a display.
//
//   wordchain [--scene NAME] [--window-size WxH]
//   wordchain --render-scene NAME --seconds S --out FILE.png [--window-size WxH]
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

#include "app/scenes/TestScenes.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlWindow.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kDefaultWidth = 450;
constexpr int kDefaultHeight = 720;
constexpr int kClickFrame = 3;
constexpr auto kHoldPoll = std::chrono::milliseconds(20);
constexpr auto kHoldLimit = std::chrono::seconds(60);
const char* const kDefaultScene = "showcase";
const char* const kTitle = "wordchain";

struct Options {
    std::string scene = kDefaultScene;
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
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else if (arg == "--click") {
            if (std::sscanf(value.c_str(), "%d,%d", &o.clickX, &o.clickY) != 2) return false;
            o.click = true;
        } else if (arg == "--frames") {
            o.frames = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--ready") {
            o.ready = value;
        } else if (arg == "--hold") {
            o.hold = value;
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: wordchain [--scene NAME] [--window-size WxH]\n"
                     "       wordchain --render-scene NAME --seconds S --out FILE.png "
                     "[--window-size WxH]\n");
        return 2;
    }
    return options.renderScene.empty() ? showWindow(options) : renderToFile(options);
}
