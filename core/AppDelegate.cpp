/*
 * Sets the game up at launch and pauses and resumes it with the application. Launch goes from the
 * frame size to a ScreenSetup, from there to the director and VGame, and last to the first scene.
 * GameLinks supplies the platform and that scene, and both links may be unset.
 */
#include "core/AppDelegate.h"

#include <cstdint>

#include "core/EventNames.h"
#include "core/GameLinks.h"
#include "core/ScreenSetup.h"
#include "core/SoundPlayer.h"
#include "core/VGame.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

AppDelegate::~AppDelegate() {
    SoundPlayer::get()->end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    // The cast keeps the low 32 bits of the time, the part that differs from one launch to the
    // next.
    engine::seedRandom(static_cast<std::uint32_t>(engine::Clock::nowMilliseconds()));

    const engine::Size frame = director->getFrameSize();
    const auto& links = GameLinks::get();
    const int os = links.getPlatform ? links.getPlatform() : 0;
    const ScreenSetup screen = ScreenSetup::forFrame(frame.width, frame.height);
    director->setContentScaleFactor(screen.contentScaleFactor);
    director->setDesignResolutionSize(screen.designWidth, screen.designHeight);

    // The game and the asset folder are set before the first scene is created, so that scene can
    // already rely on both.
    VGame::getInstance()->init(os, screen.screenType, screen.uiScale, screen.largeAssets);
    engine::FileUtils::getInstance()->setSearchResolutionsOrder({screen.assetFolder});

    engine::Scene* first = links.createFirstScene ? links.createFirstScene() : nullptr;
    // Without a scene the launch still succeeds; the director is just given nothing to run.
    if (first) director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    SoundPlayer::get()->pauseAll();
    auto* game = VGame::getInstance();
    game->pauseSound(VGame::kNoSound);
    game->sendCustomEvent(events::EVENT_APP_PAUSE);
    // Comes last, because listeners of the pause event may still ask for something to be saved.
    game->writePendingNow();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SoundPlayer::get()->resumeAll();
    VGame::getInstance()->sendCustomEvent(events::EVENT_APP_RESUME);
}
