// The headless runner: starts the game through the same start entry as the desktop game, on the
// desktop host, without a display, and runs a few seconds of frames.
#include "app/start/GameStart.h"
#include "core/AppDelegate.h"
#include "core/VGame.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"

namespace {
constexpr float kFrameWidth = 1080;
constexpr float kFrameHeight = 1920;
constexpr int kFrames = 180;
}  // namespace

int main() {
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    DesktopHost host(files->getWritablePath());
    JNIHelper::setHost(&host);

    auto* director = engine::Director::getInstance();
    director->setFrameSize(kFrameWidth, kFrameHeight);
    AppDelegate* app = GameStart::startEntry();
    app->applicationDidFinishLaunching();
    for (int frame = 0; frame < kFrames && !director->isEnded(); ++frame) {
        director->tick(AppDelegate::kFrameInterval);
    }

    VGame::destroyInstance();
    GameStart::shutdown();
    engine::Director::destroyInstance();
    JNIHelper::setHost(nullptr);
    return 0;
}
