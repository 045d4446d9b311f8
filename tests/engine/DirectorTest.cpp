/*
 * Drives the Director frame by frame and checks what one tick does and in which order: queued
 * work, actions, timers, drawing, and scene changes held back until the next tick. Probe scenes
 * write their enter, exit and cleanup to a shared log, which the tests clear after set-up and then
 * compare as a whole, so both missing and extra events fail. Touch counts, timer counts and
 * destroyed flags show which scene is live and which has been released.
 */
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/MainThreadQueue.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/engine/Probe.h"

namespace {

using engine::Director;
using engine::Scene;
using enginetest::EngineTest;
using enginetest::Log;
using enginetest::ProbeScene;
using enginetest::StepRecorder;

constexpr float kFrame = 1.0f / 60;

class DirectorTest : public EngineTest {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) director()->tick(kFrame);
    }
    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &log); }
    // A listener that claims every touch and counts it; attached to node, or fixed when null.
    void countTouches(engine::Node* node) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The count goes up before the comparison, so this returns true from the first touch on
        // and claims it.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return ++touches > 0; };
        if (node) {
            director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                     node);
        } else {
            director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        }
    }
    // Begins and ends the same touch id, so that no touch is left open when the next tap starts.
    void tap() {
        director()->getEventDispatcher()->dispatchTouchBegan(0, engine::Vec2(1, 1));
        director()->getEventDispatcher()->dispatchTouchEnded(0, engine::Vec2(1, 1));
    }

    Log log;
    int touches = 0;
};

TEST_F(DirectorTest, AFrameRunsQueueThenActionsThenTimersThenDraws) {
    ProbeScene* s = scene("s");
    director()->runWithScene(s);
    // The first tick only brings the scene in; the log is cleared so that the frame under test
    // stands alone.
    frames(1);
    log.clear();
    // The action, the timer and the queued work are set up in a different order from the one
    // expected, so the log can't match merely by order of registration.
    s->runAction(StepRecorder::create(&log));
    s->schedule([this](float) { log.push_back("timer"); }, 0, "t");
    engine::performInMainThread([this] { log.push_back("queue"); });
    director()->setRenderer([this](Scene* drawn, engine::Node* overlay) {
        log.push_back(drawn->getName());
        EXPECT_EQ(overlay, nullptr);
    });
    frames(1);
    EXPECT_EQ(log, (Log{"queue", "action", "timer", "s"}));
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    // Two ticks of 1/60 s add up to about 0.0333 s.
    EXPECT_NEAR(director()->getFrameTime(), 2 * kFrame, 1e-6);
}

TEST_F(DirectorTest, SceneChangesWaitForTheNextTick) {
    std::vector<std::pair<Scene*, Scene*>> changes;
    director()->setSceneChangeObserver(
        [&](Scene* from, Scene* to) { changes.emplace_back(from, to); });
    ProbeScene* a = scene("a");
    director()->runWithScene(a);
    // runWithScene also waits: until a tick has run there is no running scene.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());

    // Only the last of several changes asked for between two frames ever enters.
    ProbeScene* skipped = scene("skipped");
    ProbeScene* b = scene("b");
    director()->replaceScene(skipped);
    director()->replaceScene(b);
    log.clear();
    frames(1);
    // The old scene is exited and cleaned up before the new one enters, and the skipped one leaves
    // no trace in the log or in the observed changes.
    EXPECT_EQ(log, (Log{"exit a", "cleanup a", "enter b"}));
    EXPECT_EQ(changes, (std::vector<std::pair<Scene*, Scene*>>{{nullptr, a}, {a, b}}));
}

TEST_F(DirectorTest, ReplacedSceneIsReleased) {
    bool destroyed = false;
    // The null log keeps this scene silent; only the destroyed flag matters here.
    director()->runWithScene(ProbeScene::create("a", nullptr, &destroyed));
    frames(1);
    director()->replaceScene(scene("b"));
    frames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(DirectorTest, FadeRunsBothScenesAndDropsTouchesUntilItEnds) {
    // Held here so that it can be looked at after the fade has let it go.
    const engine::RefPtr<ProbeScene> a = scene("a");
    director()->runWithScene(a.get());
    frames(1);
    ProbeScene* b = scene("b");
    // Tied to no node, so a count of zero during the fade comes from the fade itself and not from
    // a scene that is out of play.
    countTouches(nullptr);

    director()->replaceScene(b, 1.0f);
    log.clear();
    frames(1);
    // Unlike a plain replace, the new scene enters first; the old one exits only when the fade
    // ends.
    EXPECT_EQ(log, (Log{"enter b"}));
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // During the first half the running scene is already b while a is still the one drawn.
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getDrawnScene(), a.get());
    ASSERT_NE(director()->getTransitionOverlay(), nullptr);
    tap();
    EXPECT_EQ(touches, 0);

    // 1 + 35 ticks make 0.6 s of the 1 s fade, past the midpoint, so the drawn scene has switched,
    // yet a still runs.
    frames(35);
    EXPECT_EQ(director()->getDrawnScene(), b);
    EXPECT_TRUE(a->isRunning());

    // This brings the total to 60 ticks, the full second, at which the overlay goes and a is let
    // go.
    frames(24);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(log, (Log{"enter b", "exit a", "cleanup a"}));
    EXPECT_EQ(director()->getTransitionOverlay(), nullptr);
    tap();
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, PushedOverSceneRunsNoTimersAndHearsNoTouchesUntilPoppedBack) {
    ProbeScene* a = scene("a");
    director()->runWithScene(a);
    frames(1);
    int fires = 0;
    a->schedule([&](float) { ++fires; }, 0, "t");
    // This listener hangs on the scene node, so it falls silent while the scene is not running.
    countTouches(a);
    bool bDestroyed = false;
    director()->pushScene(ProbeScene::create("b", &log, &bDestroyed));
    log.clear();
    frames(3);
    // A push exits a without cleaning it up, which is why its timer can resume after the pop.
    EXPECT_EQ(log, (Log{"exit a", "enter b"}));
    EXPECT_FALSE(a->isRunning());
    tap();
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(touches, 0);

    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    tap();
    // The timer fires in the very tick that brings a back: three covered frames add nothing and
    // this one adds 1.
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(log, (Log{"exit a", "enter b", "exit b", "cleanup b", "enter a"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheLoop) {
    director()->runWithScene(scene("a"));
    frames(1);
    director()->popScene();
    // No tick is needed here: the pop of the last scene ends the loop at once.
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, StoppedOrEndedLoopRunsNothing) {
    ProbeScene* a = scene("a");
    director()->runWithScene(a);
    frames(1);
    int fires = 0;
    a->schedule([&](float) { ++fires; }, 0, "t");
    int posted = 0;
    engine::performInMainThread([&] { ++posted; });

    director()->stopAnimation();
    frames(5);
    EXPECT_EQ(fires, 0);
    // Work posted while stopped is kept, not dropped: it runs in the first tick after the restart.
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    frames(1);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(posted, 1);

    director()->end();
    engine::performInMainThread([&] { ++posted; });
    frames(5);
    EXPECT_EQ(fires, 1);
    // After end() neither the timer nor newly posted work runs, so both counts stay where they
    // were.
    EXPECT_EQ(posted, 1);
}

TEST_F(DirectorTest, DestroyInstanceTearsDownTheScenesAndReopensTheQueue) {
    bool aDestroyed = false;
    bool bDestroyed = false;
    director()->runWithScene(ProbeScene::create("a", &log, &aDestroyed));
    frames(1);
    // Leaves a beneath b on the stack, so the teardown must release a covered scene as well as the
    // running one.
    director()->pushScene(ProbeScene::create("b", &log, &bDestroyed));
    frames(1);
    director()->end();
    Director::destroyInstance();
    EXPECT_TRUE(aDestroyed);
    EXPECT_TRUE(bDestroyed);
    int posted = 0;
    engine::performInMainThread([&] { ++posted; });
    // A result of 1 shows that the queue takes work again after end() and that nothing older was
    // left in it.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().drain(), 1u);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, ExactFitShowsTheWholeDesignArea) {
    director()->setFrameSize(1080, 1920);
    director()->setDesignResolutionSize(720, 1280);
    EXPECT_EQ(director()->getWinSize(), engine::Size(720, 1280));
    EXPECT_EQ(director()->getVisibleSize(), engine::Size(720, 1280));
    EXPECT_EQ(director()->getVisibleOrigin(), engine::Vec2::ZERO);
    // 1080 / 720 and 1920 / 1280 are both 1.5.
    EXPECT_FLOAT_EQ(director()->getFrameScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(director()->getFrameScaleY(), 1.5f);
    // A new scene takes the design size, not the frame size, so the resolution has to be set
    // before it is created.
    EXPECT_EQ(Scene::create()->getContentSize(), engine::Size(720, 1280));
    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 60);
}

}  // namespace
