/*
 * Checks who hears a custom event posted through the game, and in what order. The fixture puts one
 * screen into the running scene, and tests add dialogs on that screen's overlay; all of them write
 * to one shared log, so the log's order is the order of delivery. An optional onEvent callback
 * lets a listener post, remove or build something in the middle of a delivery. Posting is
 * synchronous: the log is complete when post() returns, with no frame needed in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/VDialog.h"
#include "core/VLayer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/core/GameFixture.h"

namespace {

using gametest::GameFixture;
using Log = std::vector<std::string>;

// A screen and a dialog that write "who:name" for every event they receive and may act on it.
class TestScreen : public VLayer {
public:
    static TestScreen* create(std::string who, Log* log) {
        auto* screen = new TestScreen(std::move(who), log);
        return initAndAutorelease(screen);
    }
    void onNewCustomEvent(std::string name) override {
        // Logged before the callback runs, so events posted from inside it appear after this one.
        log_->push_back(who_ + ":" + name);
        if (onEvent) onEvent(name);
    }
    std::function<void(const std::string&)> onEvent;

private:
    TestScreen(std::string who, Log* log) : who_(std::move(who)), log_(log) {}
    std::string who_;
    Log* log_;
};

class TestDialog : public VDialog {
public:
    static TestDialog* create(engine::LayerColor* overlay, std::string who, Log* log) {
        auto* dialog = new TestDialog(std::move(who), log);
        // A dialog that fails to initialise has not been autoreleased yet, so it is deleted
        // directly; autoreleasing it first would release it twice.
        if (!dialog->initWithOverlay(overlay)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    void onNewCustomEvent(std::string name) override {
        log_->push_back(who_ + ":" + name);
        if (onEvent) onEvent(name);
    }
    std::function<void(const std::string&)> onEvent;

private:
    TestDialog(std::string who, Log* log) : who_(std::move(who)), log_(log) {}
    std::string who_;
    Log* log_;
};

// The listeners hold a plain pointer to log_, which stays valid through the inherited TearDown
// because members are destroyed only after it.
class EventBus : public GameFixture {
protected:
    void SetUp() override {
        // The base comes first: it creates the harness that the game and the director run in.
        GameFixture::SetUp();
        game_ = startGame();
        scene_ = engine::Scene::create();
        screen_ = TestScreen::create("screen", &log_);
        scene_->addChild(screen_);
        engine::Director::getInstance()->runWithScene(scene_);
        // One frame lets the director take up the scene; events reach only what stands in the
        // running scene.
        tick();
    }

    void post(const std::string& name) { game_->sendCustomEvent(name); }

    VGame* game_ = nullptr;
    engine::Scene* scene_ = nullptr;
    TestScreen* screen_ = nullptr;
    Log log_;
};

TEST_F(EventBus, ReachesOnlyScreensAndDialogsOfTheRunningScene) {
    TestDialog::create(screen_->getOverlay(), "dialog", &log_);
    // Both silent screens are kept alive, one by its own reference and one by its scene, so their
    // silence comes from where they stand and not from having been destroyed.
    engine::RefPtr<TestScreen> detached = TestScreen::create("detached", &log_);
    engine::RefPtr<engine::Scene> other = engine::Scene::create();
    other->addChild(TestScreen::create("other", &log_));

    post(events::EVENT_LIVE_RESTORED);
    // The dialog stands above the screen, so it hears first.
    EXPECT_EQ(log_, (Log{"dialog:EVENT_LIVE_RESTORED", "screen:EVENT_LIVE_RESTORED"}));
}

TEST_F(EventBus, ScreenLeavingTheSceneHearsNothingMore) {
    // The scene gives up its reference on removal; this one keeps the screen alive so it can be
    // added again. The single log entry after that shows that re-entering does not subscribe it
    // twice.
    engine::RefPtr<TestScreen> kept = screen_;
    screen_->removeFromParentAndCleanup(false);
    post(events::EVENT_NEW_WORD);
    EXPECT_TRUE(log_.empty());

    scene_->addChild(kept.get());
    post(events::EVENT_NEW_WORD);
    EXPECT_EQ(log_, (Log{"screen:EVENT_NEW_WORD"}));
}

// The screen's base class handles these three events itself and does not pass them to
// onNewCustomEvent, so the log holds dialog lines only.
TEST_F(EventBus, TheBaseKeepsItsThreeEventsFromTheScreenButNotFromDialogs) {
    TestDialog::create(screen_->getOverlay(), "dialog", &log_);
    // The custom message comes last: the screen clears the overlay for it.
    for (const char* name : {events::EVENT_NEW_HINT_EARNED, events::EVENT_MP_NEW_CHALLENGE,
                             events::EVENT_SHOW_MESSAGE_POPUP}) {
        post(name);
    }
    EXPECT_EQ(log_, (Log{"dialog:EVENT_NEW_HINT_EARNED", "dialog:EVENT_MP_NEW_CHALLENGE",
                         "dialog:EVENT_SHOW_MESSAGE_POPUP"}));
}

TEST_F(EventBus, NestedPostIsDeliveredWholeBeforeTheOuterGoesOn) {
    auto* dialog = TestDialog::create(screen_->getOverlay(), "dialog", &log_);
    dialog->onEvent = [this](const std::string& name) {
        // The name check stops the recursion: the dialog hears EVENT_MP_QUIT too and would
        // otherwise post it again without end.
        if (name == events::EVENT_SP_EXIT) post(events::EVENT_MP_QUIT);
    };
    post(events::EVENT_SP_EXIT);
    EXPECT_EQ(log_, (Log{"dialog:EVENT_SP_EXIT", "dialog:EVENT_MP_QUIT", "screen:EVENT_MP_QUIT",
                         "screen:EVENT_SP_EXIT"}));
}

TEST_F(EventBus, ScreenRemovedDuringDeliveryHearsNothingMore) {
    auto* dialog = TestDialog::create(screen_->getOverlay(), "dialog", &log_);
    // Held so that the screen outlives its removal; it must be skipped because it left the scene,
    // not because it is gone.
    engine::RefPtr<TestScreen> kept = screen_;
    dialog->onEvent = [this](const std::string&) { scene_->removeChild(screen_, true); };
    post(events::EVENT_HIDE_DIALOG);
    EXPECT_EQ(log_, (Log{"dialog:EVENT_HIDE_DIALOG"}));
}

TEST_F(EventBus, DialogBuiltDuringDeliveryHearsOnlyLaterEvents) {
    auto* first = TestDialog::create(screen_->getOverlay(), "first", &log_);
    first->onEvent = [this](const std::string&) {
        // Building the next dialog takes the first one off the overlay at once.
        TestDialog::create(screen_->getOverlay(), "second", &log_);
    };
    post(events::EVENT_RESET_CHALLENGE);
    // "second" is on the overlay before the screen's turn comes, yet it is not called for the
    // event that was already being delivered.
    EXPECT_EQ(log_, (Log{"first:EVENT_RESET_CHALLENGE", "screen:EVENT_RESET_CHALLENGE"}));

    log_.clear();
    post(events::EVENT_SHOW_DAILY_CHALLENGES);
    EXPECT_EQ(log_,
              (Log{"second:EVENT_SHOW_DAILY_CHALLENGES", "screen:EVENT_SHOW_DAILY_CHALLENGES"}));
}

TEST_F(EventBus, NobodyListeningDropsTheEvent) {
    // The replaced scene may be released at the next frame, so scene_ and screen_ are not used
    // after it.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    tick();
    post(events::EVENT_NEW_WORD);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
