/*
 * Takes an AppDelegate through launch, background, foreground and destruction and checks what each
 * step leaves in the director, the game, the audio log and storage. GameLinks stand in for the
 * platform, the first scene and the cloud. Launch has to come first and needs a frame size,
 * because screen type, scale and picture folder follow from it. Saves are held back by timers, so
 * tests that count writes first let the start-up ones run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "engine/base/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/core/GameFixture.h"

namespace {

using gametest::GameFixture;
using Log = std::vector<std::string>;

class Lifecycle : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameLinks links;
        // The first scene is kept in first_ to compare it with the running one. A cloud save adds
        // one entry, and the tests look at the number of entries.
        links.getPlatform = [] { return 7; };
        links.createFirstScene = [this] { return first_ = engine::Scene::create(); };
        links.saveUserDataToCloud = [this] { cloudSaves_.push_back(frames_); };
        GameLinks::install(std::move(links));
        // Events go into the same log as the sound calls, which lets a test check the order
        // between the two.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            events::QMT_CUSTOM_EVENT,
            [this](engine::EventCustom* event) { audio_.log.push_back(event->getUserData()); });
    }

    void TearDown() override {
        // One test gives the shared application the address of app_, so the application is reset
        // before the fixture object and app_ go away.
        engine::Application::getInstance().reset();
        GameFixture::TearDown();
    }

    void launch(float width, float height) {
        // The size must be set before the launch call, which picks the resolution from it.
        engine::Director::getInstance()->setFrameSize(width, height);
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        tick();
    }

    gametest::RecordingSoundPlayer audio_;
    AppDelegate app_;
    engine::Scene* first_ = nullptr;
};

TEST_F(Lifecycle, LaunchSetsUpTheScreenTheStateAndTheFirstScene) {
    launch(1080, 1920);
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(800, 1416));
    // The w1600 pictures are twice as wide as the 800 units of the design, hence the factor 2.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchResolutionsOrder(),
              std::vector<std::string>{"w1600/"});
    EXPECT_EQ(director->getRunningScene(), first_);

    const VGame* game = VGame::getInstance();
    EXPECT_EQ(game->getOS(), 7);
    EXPECT_EQ(game->getScreenType(), 1);
    EXPECT_FLOAT_EQ(game->getScale(), 1.0f);
    EXPECT_TRUE(game->isHD());
    EXPECT_EQ(game->getCurrentSessionCount(), 1);
}

TEST_F(Lifecycle, SmallSquareFrame) {
    // The height is 1.33 times the width here, against 1.78 for 1080 by 1920. That gives another
    // screen type and a scale below 1, and the 800 pixel width selects the smaller pictures.
    launch(800, 1064);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchResolutionsOrder(),
              std::vector<std::string>{"w800/"});
    EXPECT_FALSE(VGame::getInstance()->isHD());
    EXPECT_EQ(VGame::getInstance()->getScreenType(), 4);
    EXPECT_FLOAT_EQ(VGame::getInstance()->getScale(), 0.751f);
}

TEST_F(Lifecycle, BackgroundAndForegroundInOrder) {
    // The platform's reports reach the delegate through the engine's application.
    auto& application = engine::Application::getInstance();
    application.setDelegate(&app_);
    engine::Director::getInstance()->setFrameSize(1080, 1920);
    ASSERT_TRUE(application.launch());
    tick();
    auto* game = VGame::getInstance();
    // An effect must be playing on the way out, or there would be no stop entry to check.
    const int effect = game->playSound("sounds/timer.mp3");
    audio_.log.clear();

    application.enterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped());
    // Listeners hear of the pause last, when the audio is already paused and the effect stopped.
    EXPECT_EQ(audio_.log, (Log{"pauseAll", "stop " + std::to_string(effect), "EVENT_APP_PAUSE"}));

    audio_.log.clear();
    application.enterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped());
    // The effect stopped on the way out does not come back.
    EXPECT_EQ(audio_.log, (Log{"resumeAll", "EVENT_APP_RESUME"}));
}

// A phone may end a background process at any time: what was asked to be saved must not wait for
// the debounce timers.
TEST_F(Lifecycle, BackgroundWritesPendingSavesAtOnce) {
    launch(1080, 1920);
    advance(2.5f);
    auto* game = VGame::getInstance();
    game->setCurrentLevelIndex(30);
    game->getUserData()[keys::USER_WINS] = 4;
    game->saveUserData(true);

    // No time passes between the save request and this call, so the timers cannot have done the
    // writing.
    app_.applicationDidEnterBackground();
    EXPECT_EQ(cloudSaves_.size(), 1u);

    // Killed now: storage already holds both.
    game = crashAndRestart();
    EXPECT_EQ(game->getCurrentLevelIndex(), 30);
    EXPECT_EQ(engine::valueForKey(game->getUserData(), keys::USER_WINS).asInt(), 4);
}

TEST_F(Lifecycle, ForegroundAfterTheEarlyWriteWritesNothingTwice) {
    launch(1080, 1920);
    advance(2.5f);
    VGame::getInstance()->saveUserData(true);
    app_.applicationDidEnterBackground();
    // With the file removed, a timer left over from the early write would give itself away by
    // creating it again within the three seconds that follow.
    std::filesystem::remove(path(VGame::kUserDataFile));
    app_.applicationWillEnterForeground();
    advance(3);
    EXPECT_FALSE(exists(VGame::kUserDataFile));
    EXPECT_EQ(cloudSaves_.size(), 1u);
}

TEST_F(Lifecycle, DestroyingTheDelegateShutsTheAudioDown) {
    { AppDelegate app; }
    EXPECT_EQ(audio_.log, Log{"end"});
}

}  // namespace
