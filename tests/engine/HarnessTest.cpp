/*
 * Checks the test harness itself: that it moves time, delivers taps, records scene changes and
 * events, and gives each instance a fresh start. Each test builds a Harness as a local object and
 * then works with the engine's singletons as an ordinary test would.
 */
#include "tests/harness/Harness.h"

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

using engine::Director;
using engine::testing::Harness;

// A layer that claims touches on its bounding box and counts taps.
class TapLayer : public engine::Layer {
public:
    // The layer is handed to the autorelease pool, so the caller gets a borrowed pointer and must
    // add it to a parent to keep it.
    static TapLayer* create() {
        auto* layer = new TapLayer;
        layer->init();
        layer->autorelease();
        return layer;
    }
    int taps = 0;

    void onEnter() override {
        Layer::onEnter();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // The bounding box is in the parent's coordinates, which match touch locations here
            // because the layer sits directly in the scene.
            return getBoundingBox().containsPoint(t->getLocation());
        };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { ++taps; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, this);
    }
};

TEST(Harness, FramesMoveTheFrameClockAndTheFakeWallClockTogether) {
    Harness h;
    const auto start = engine::Clock::nowMilliseconds();
    h.advance(2.0f);
    // Two seconds at 60 frames each make 120 frames. One frame is about 16.67 ms, so dropping the
    // fraction each time would give 120 * 16 = 1920 ms and not 2000.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 120u);
    EXPECT_EQ(engine::Clock::nowMilliseconds() - start, 2000);
}

TEST(Harness, TapsReachNodesAndScenesAndEventsAreRecorded) {
    Harness h;
    auto* scene = engine::Scene::create();
    auto* layer = TapLayer::create();
    layer->setContentSize({100, 100});
    layer->setPosition(50, 50);
    layer->setName("target");
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    h.frame();

    ASSERT_EQ(h.findByName("target"), layer);
    h.tap(layer);
    // This point lies outside the layer, so the listener refuses it and the count stays at 1.
    h.tap({400, 400});
    EXPECT_EQ(layer->taps, 1);
    ASSERT_EQ(h.sceneChanges().size(), 1u);
    EXPECT_EQ(h.sceneChanges()[0], "engine::Scene");

    h.recordEvents("PING");
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("PING", "one");
    EXPECT_EQ(h.eventData("PING"), std::vector<std::string>{"one"});
}

TEST(Harness, EachHarnessStartsFromAFreshStoreAndTheSameRandomDraws) {
    int first = 0;
    {
        Harness h;
        engine::UserDefault::getInstance()->setIntegerForKey("k", 7);
        // Writes the value out, so a second harness sharing the same storage would find 7 and not
        // the default of -1.
        engine::UserDefault::getInstance()->flush();
        first = engine::random(0, 1'000'000);
        EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), h.writablePath());
    }
    // The first harness has ended with its block, so the two do not overlap. The equal draw shows
    // that the random sequence starts over.
    Harness h;
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("k", -1), -1);
    EXPECT_EQ(engine::random(0, 1'000'000), first);
}

}  // namespace
