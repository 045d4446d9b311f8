/*
 * Drives text input, scrolling, animation, a web view, device requests and application lifecycle
 * through their public calls, then checks what comes back to listeners and delegates. The tests
 * move time by hand: they tick the Director in steps of a sixtieth of a second, so results that
 * arrive on a later frame can be told apart from those that arrive inside the call. Touches go
 * straight into the event dispatcher and typing straight into SoftKeyboard. Callbacks are mostly
 * recorded as strings in a vector, so that their order is checked along with their content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/ApplicationDelegate.h"
#include "engine/input/EditBox.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/input/TextField.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animate.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "engine/ui/WebView.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class InteractiveNodesTest : public ::testing::Test {
protected:
    // One frame has already passed when the test body starts, so nodes are added to a scene the
    // director has ticked once.
    void SetUp() override {
        director()->setDesignResolutionSize(800, 1280);
        scene = Scene::create();
        director()->runWithScene(scene);
        director()->tick(kFrame);
    }
    // These singletons outlive a test, so they are destroyed here to keep textures, frames and the
    // running scene from reaching the next one. Pointers a test got from them are dead afterwards.
    void TearDown() override {
        TextureCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        Director::destroyInstance();
    }
    static Director* director() { return Director::getInstance(); }
    void advance(float seconds) {
        // The half frame taken off absorbs the rounding error that builds up in t, so the count is
        // the nearest whole number of ticks: 0.1 seconds stops before 0.0917 and gives six ticks,
        // not seven.
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame) director()->tick(kFrame);
    }
    Scene* scene = nullptr;
};

// Refuses whatever the test says, and records what it was asked.
struct Gatekeeper : TextFieldDelegate {
    // True from a callback means refusal, so each flag is returned as it stands.
    bool refuseAttach = false, refuseInsert = false, refuseDelete = false;
    // Filled before the answer is given, so refused requests are listed too.
    std::vector<std::string> asked;
    bool onTextFieldAttachWithIME(TextField*) override {
        // The comma operator records the request first and then yields the flag as the return
        // value.
        return asked.push_back("attach"), refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextField*) override { return asked.push_back("detach"), false; }
    bool onTextFieldInsertText(TextField*, const char* text, std::size_t) override {
        return asked.push_back(std::string("insert ") + text), refuseInsert;
    }
    bool onTextFieldDeleteBackward(TextField*, const char* text, std::size_t) override {
        return asked.push_back(std::string("delete ") + text), refuseDelete;
    }
};

// Text passes two gates on its way into the field: the delegate's answer and the maximum length. A
// refusal at either must leave the string as it was.
TEST_F(InteractiveNodesTest, TextFieldDelegateMayRefuseAndMaxLengthHolds) {
    TextField* field = TextField::create("Search...", "fonts/MuseoSansRounded-900.ttf", 30);
    scene->addChild(field);
    Gatekeeper gate;
    field->setDelegate(&gate);
    field->setMaxLength(5);
    SoftKeyboard& keyboard = SoftKeyboard::getInstance();

    gate.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    keyboard.insertText("x");  // nothing attached: nothing happens
    gate.refuseAttach = false;
    // Asserted, because the typing below reaches the field only while it is attached.
    ASSERT_TRUE(field->attachWithIME());
    keyboard.insertText("wo");
    gate.refuseInsert = true;
    keyboard.insertText("zz");
    gate.refuseInsert = false;
    // Two of the five places are taken, so "rds" goes in and "mith" is dropped.
    keyboard.insertText("rdsmith");  // only what fits
    EXPECT_EQ(field->getString(), "words");
    gate.refuseDelete = true;
    keyboard.deleteBackward();
    EXPECT_EQ(field->getString(), "words");
    gate.refuseDelete = false;
    keyboard.deleteBackward();
    EXPECT_EQ(field->getString(), "word");
    keyboard.insertText("\n");  // return closes the keyboard, inserts nothing
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(field->getString(), "word");
    // The first entry comes from the refused attempt, which shows that the delegate is asked even
    // when nothing gets attached. The last comes from the return key.
    EXPECT_EQ(gate.asked.front(), "attach");
    EXPECT_EQ(gate.asked.back(), "detach");
    // A field that leaves the screen lets the keyboard go.
    ASSERT_TRUE(field->attachWithIME());
    field->removeFromParent();
    EXPECT_FALSE(keyboard.isShown());
}

// The button sits inside the scroll view and both want the same touches. A short touch must reach
// the button, while a longer drag must belong to the view, even when it starts on the button.
TEST_F(InteractiveNodesTest, ScrollViewPassesTapsOnAndDragsScroll) {
    ScrollView* view = ScrollView::create(Size(400, 400));
    // The content is 800 taller than the view, so the container's y runs from -800 with the top in
    // view to 0 with the bottom in view.
    view->setInnerContainerSize(Size(400, 1200));
    scene->addChild(view);
    Node* button = Node::create();
    button->setContentSize(Size(400, 100));
    button->setPosition(0, 1100);  // the top row, in view at the start
    // Added to the inner container rather than the view, so that it moves with the content.
    view->getInnerContainer()->addChild(button);
    int taps = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](Touch* t, Event*) {
        // The check is made in the button's own space, so it stays right wherever the container
        // has been scrolled.
        return Rect(Vec2::ZERO, button->getContentSize())
            .containsPoint(button->convertTouchToNodeSpace(t));
    };
    listener->onTouchEnded = [&taps](Touch*, Event*) { ++taps; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    director()->tick(kFrame);
    EventDispatcher* events = director()->getEventDispatcher();
    const float startY = view->getInnerContainer()->getPositionY();
    EXPECT_FLOAT_EQ(startY, -800);

    // With the container at -800, a touch at y 350 falls at 1150 in the content, inside the
    // button's 1100 to 1200.
    events->dispatchTouchBegan(1, Vec2(200, 350));
    // 3 across and 2 up is a move of about 3.6 units.
    events->dispatchTouchMoved(1, Vec2(203, 352));  // within the tap threshold
    events->dispatchTouchEnded(1, Vec2(203, 352));
    EXPECT_EQ(taps, 1);

    // This drag starts on the button and ends 200 lower. The tap count stays at 1, so the button
    // never hears the end of a touch that turned into a drag.
    events->dispatchTouchBegan(1, Vec2(200, 350));
    events->dispatchTouchMoved(1, Vec2(200, 300));
    events->dispatchTouchMoved(1, Vec2(200, 150));
    events->dispatchTouchEnded(1, Vec2(200, 150));
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), startY);  // already at the top
    // y 100 is 900 in the content, below the button, so the view alone is concerned. Only the
    // direction of the scroll is checked, not its exact distance.
    events->dispatchTouchBegan(1, Vec2(200, 100));
    events->dispatchTouchMoved(1, Vec2(200, 300));
    events->dispatchTouchEnded(1, Vec2(200, 300));
    EXPECT_GT(view->getInnerContainer()->getPositionY(), startY);
    // No tick follows, so the jump has to take effect within the call.
    view->scrollToBottom();
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 0);
}

// The checks at 0.9 and 1.1 seconds bracket the duration of "animation" at about one second. The
// later counts build on that.
TEST_F(InteractiveNodesTest, SkeletonCompletesAfterItsCatalogueDuration) {
    SkeletonNode* hero =
        SkeletonNode::createWithFile("anim/cat/skeleton.json", "anim/cat/skeleton.atlas");
    scene->addChild(hero);
    std::vector<std::string> done;
    // The track number is ignored, since track 0 is the only one used here.
    hero->setCompleteListener([&](int track, const std::string& name) { done.push_back(name); });
    EXPECT_EQ(hero->getContentSize(), Size(240, 240));
    hero->setAnimation(0, "animation", false);
    advance(0.9f);
    EXPECT_TRUE(done.empty());
    advance(0.2f);
    EXPECT_EQ(done, std::vector<std::string>{"animation"});
    // An animation that does not loop leaves its track empty once it completes.
    EXPECT_EQ(hero->getCurrentAnimation(0), "");
    hero->setAnimation(0, "animation", true);
    // Enough for two rounds of about a second but not a third, so the count goes from one to
    // three: a looping animation reports the end of each round.
    advance(2.05f);
    EXPECT_EQ(done.size(), 3u);
    hero->setAnimation(0, "unlisted", false);  // the default duration
    // Clearing cuts the animation off without a completion, so two more seconds add nothing to the
    // list.
    hero->clearTracks();
    advance(2);
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(InteractiveNodesTest, AnimateStepsThroughTheFramesAndEndsOnTheLast) {
    // Held here: the action lets its animation go when it ends.
    RefPtr<Animation> animation = Animation::createFromCatalog("hard-badge");
    ASSERT_TRUE(animation);
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation.get()));
    // A reference into the animation, valid only while the pointer above holds it.
    const auto& frames = animation->getFrames();
    director()->tick(kFrame);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[0].get());
    // One and a half delays lands in the middle of the second frame, far enough from both edges
    // that rounding to whole ticks cannot change the result.
    advance(animation->getDelayPerUnit() * 1.5f);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[1].get());
    // A further full duration runs past the end, and the sprite must keep the last frame rather
    // than go back to the first.
    advance(animation->getDuration());
    EXPECT_EQ(sprite->getSpriteFrame(), frames.back().get());
}

TEST_F(InteractiveNodesTest, WebViewHandsInterfaceLinksToTheGame) {
    WebView* web = WebView::create();
    scene->addChild(web);
    // From here on a link with this scheme is a message to the game and not a page to load. The
    // https addresses below do not match it.
    web->setJavascriptInterfaceScheme("http");
    std::vector<std::string> events;
    web->setOnDidFinishLoading(
        [&](WebView*, const std::string& url) { events.push_back("done " + url); });
    web->setOnDidFailLoading(
        [&](WebView*, const std::string& url) { events.push_back("fail " + url); });
    web->setOnJSCallback(
        [&](WebView*, const std::string& url) { events.push_back("game " + url); });
    web->loadURL("https://example.org/terms");
    web->followLink("http://accept");
    web->loadURL("not an address");
    director()->tick(kFrame);
    // The link is reported ahead of the page that was requested before it, so load reports wait
    // while interface links do not. Both loads report, in the order they were asked for, and a
    // second load does not cancel the first.
    EXPECT_EQ(events,
              (std::vector<std::string>{"game http://accept", "done https://example.org/terms",
                                        "fail not an address"}));
    web->loadURL("https://example.org/late");
    // Removed before any tick, while the load is still pending.
    web->removeFromParent();
    advance(0.1f);  // the view is gone: no report reaches it
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(InteractiveNodesTest, DeviceRequestsReachTheRecordingStandIn) {
    auto services = std::make_unique<RecordingDeviceServices>();
    // Ownership moves to Device on the next line, so this plain pointer is kept for reading the
    // records. It is valid until the services are replaced at the end.
    RecordingDeviceServices* recording = services.get();
    Device::setServices(std::move(services));
    Device::openURL("https://example.org");
    Device::showMessageBox("Body", "Title");
    std::vector<bool> captured;
    Device::captureScreen([&](bool ok, const std::string&) { captured.push_back(ok); },
                          "/tmp/wg-shot.png");
    // The capture answers on a later frame, never inside the call.
    EXPECT_TRUE(captured.empty());
    director()->tick(kFrame);
    EXPECT_EQ(captured, std::vector<bool>{true});
    EXPECT_EQ(recording->urls, std::vector<std::string>{"https://example.org"});
    // The body is passed first, but the record holds the title first.
    EXPECT_EQ(recording->messageBoxes.front().first, "Title");
    Device::setServices(nullptr);
}

struct Lifecycle : ApplicationDelegate {
    std::vector<std::string> heard;
    bool applicationDidFinishLaunching() override { return heard.push_back("launched"), true; }
    void applicationDidEnterBackground() override { heard.push_back("background"); }
    void applicationWillEnterForeground() override { heard.push_back("foreground"); }
};

// Seven calls produce three events: a change of state that does not apply, or has already
// happened, is dropped without telling the delegate.
TEST_F(InteractiveNodesTest, LifecycleEventsReachTheDelegateOnceEach) {
    Lifecycle delegate;
    Application& app = Application::getInstance();
    // Application is a singleton, so an earlier launch would otherwise still count.
    app.reset();
    app.setDelegate(&delegate);
    app.enterBackground();  // not launched yet
    EXPECT_TRUE(app.launch());
    EXPECT_FALSE(app.launch());
    app.enterForeground();  // already in the foreground
    app.enterBackground();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"launched", "background", "foreground"}));
    // Leaves the shared object unlaunched for whichever test runs next.
    app.reset();
}

}  // namespace

namespace {

// Every kind of callback goes into one list, so the order between kinds can be compared as well.
struct EditWatcher : engine::EditBoxDelegate {
    std::vector<std::string> heard;
    void editBoxEditingDidBegin(engine::EditBox*) override { heard.push_back("begin"); }
    void editBoxEditingDidEnd(engine::EditBox*) override { heard.push_back("end"); }
    void editBoxTextChanged(engine::EditBox*, const std::string& text) override {
        heard.push_back("text " + text);
    }
    void editBoxReturn(engine::EditBox*) override { heard.push_back("return"); }
};

TEST_F(InteractiveNodesTest, EditBoxOpensOnATapAndEndsOnReturn) {
    engine::EditBox* box = engine::EditBox::create(engine::Size(150, 90), "input_round2.png");
    box->setPosition(400, 640);
    // With two places, "ab7" becomes "ab", and the delete then leaves "a".
    box->setMaxLength(2);
    scene->addChild(box);
    EditWatcher watcher;
    box->setDelegate(&watcher);
    director()->tick(kFrame);
    auto* events = director()->getEventDispatcher();
    events->dispatchTouchBegan(0, engine::Vec2(400, 640));
    events->dispatchTouchEnded(0, engine::Vec2(400, 640));
    ASSERT_TRUE(box->isEditing());
    engine::SoftKeyboard::getInstance().insertText("ab7");
    engine::SoftKeyboard::getInstance().deleteBackward();
    engine::SoftKeyboard::getInstance().insertText("\n");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "a");
    // The three typed characters give a single text report holding the text after trimming. The
    // return is reported before the end of editing.
    EXPECT_EQ(watcher.heard,
              (std::vector<std::string>{"begin", "text ab", "text a", "return", "end"}));
}

}  // namespace
