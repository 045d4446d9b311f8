/*
 * Drives the Director's event dispatcher with custom, touch and key events and checks which
 * listeners hear them and in what order. Listeners append a name to a shared log, and a test
 * compares the whole log with an expected sequence, so a missing, extra or misplaced call fails
 * alike. Each test begins with a running scene made in SetUp, and the director is destroyed
 * afterwards so that listeners do not carry over. Tests that dispatch in several rounds clear the
 * log in between or keep a fresh log for each round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// A running scene and a log that every listener made here writes to.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // One frame is run so that the scene is in place before a test adds nodes; listeners on
        // nodes that are not running stay silent.
        Director::getInstance()->tick(1.0f / 60);
    }
    // Listeners capture the fixture and locals of the test body, so the director that hands out
    // their dispatcher must not live on into the next test.
    void TearDown() override { Director::destroyInstance(); }

    // Looked up on each call because every test gets a new director. Being static, it can also be
    // called from lambdas that capture nothing, as in the table of event kinds below.
    static EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    // The returned pointer is borrowed: the parent holds the node. A test that detaches a node and
    // uses it again needs its own RefPtr.
    Node* addNode(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // One listener of each kind, all writing `name` to the log.
    std::vector<EventListener*> listenersNamed(const std::string& name) {
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this, name](Touch*, Event*) {
            log_.push_back(name);
            // Refusing the touch lets it go on to the next listener. A claim could end the round
            // early and hide the order of the listeners below.
            return false;
        };
        auto* key = EventListenerKeyboard::create();
        key->onKeyPressed = [this, name](KeyCode, Event*) { log_.push_back(name); };
        auto* custom = EventListenerCustom::create(
            "ping", [this, name](EventCustom*) { log_.push_back(name); });
        return {touch, key, custom};
    }
    // One call registers three listeners, but a single dispatch concerns one kind, so a name
    // appears once per dispatch.
    void addFixed(const std::string& name, int priority) {
        for (EventListener* l : listenersNamed(name)) {
            dispatcher().addEventListenerWithFixedPriority(l, priority);
        }
    }
    // No number is given here: the place of the node in the drawing order decides when these
    // listeners are heard.
    void addToNode(const std::string& name, Node* node) {
        for (EventListener* l : listenersNamed(name)) {
            dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        }
    }
    EventListenerCustom* recordCustom(const std::string& event, const std::string& name,
                                      int priority = 1) {
        auto* l = EventListenerCustom::create(event, [this, name](EventCustom* e) {
            // The payload is added after a colon when there is one: listener "inner 1" logs "inner
            // 1:x" for data "x", and plain "inner 1" for empty data.
            log_.push_back(name + (e->getUserData().empty() ? "" : ":" + e->getUserData()));
        });
        dispatcher().addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    Scene* scene_ = nullptr;
    Log log_;
};

// Negative fixed priorities come first, then node listeners from the topmost down, then positive
// priorities, with equal ones in order of registration. The nodes are drawn as back, above back,
// below front, front, topmost, because a child with negative z is drawn before its parent and the
// others after it. Reversed, this is the middle part of the expected log.
TEST_F(EventDispatcherTest, ListenersHearInPriorityThenDrawingOrderForEveryKindOfEvent) {
    Node* back = addNode(scene_);
    Node* topmost = addNode(scene_, 5);  // added before `front`, drawn after it
    Node* front = addNode(scene_);
    Node* aboveBack = addNode(back, 1);
    Node* belowFront = addNode(front, -1);
    addFixed("fixed 3", 3);
    addToNode("back", back);
    addFixed("fixed -1", -1);
    addToNode("front", front);
    addFixed("fixed 1 first", 1);
    addToNode("above back", aboveBack);
    addFixed("fixed -5", -5);
    addToNode("below front", belowFront);
    addFixed("fixed 1 second", 1);
    addToNode("topmost", topmost);
    Node* detached = Node::create();
    // Keeps the detached node alive, so its silence comes from being outside the scene and not
    // from having been destroyed.
    const RefPtr<Node> keep(detached);
    addToNode("not in the scene", detached);

    const Log expected = {"fixed -5",       "fixed -1",   "topmost", "front",
                          "below front",    "above back", "back",    "fixed 1 first",
                          "fixed 1 second", "fixed 3"};
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"custom", [] { dispatcher().dispatchCustomEvent("ping"); }},
        {"touch", [] { dispatcher().dispatchTouchBegan(1, Vec2(5, 5)); }},
        {"key", [] { dispatcher().dispatchKeyPressed(KeyCode::KEY_BACK); }},
    };
    for (const auto& [kind, dispatch] : kinds) {
        SCOPED_TRACE(kind);
        log_.clear();
        dispatch();
        EXPECT_EQ(log_, expected);
    }
}

// Each case: what the listeners (in priority order) do with a touch's began, which of them hear
// the began, and which hear the moved and the ended.
struct TouchCase {
    const char* name;
    // Entry i describes the listener with priority i + 1: first is what its onTouchBegan returns,
    // second is passed to setSwallowTouches.
    std::vector<std::pair<bool, bool>> claimsAndSwallows;
    Log began;
    // Compared with both the moved and the ended log, since the two go to the same claimants.
    Log followUp;
};

// In the mixed case listener 0 claims without swallowing, 1 refuses, and 2 claims and swallows, so
// 3 does not hear the began. The later events then go to 0 and 2, skipping 1 because it refused.
TEST_F(EventDispatcherTest, TouchesStopAtASwallowingClaimAndTheRestGoesOnlyToClaimants) {
    const TouchCase cases[] = {
        {"a swallowed touch reaches nothing below", {{true, true}, {true, false}}, {"0"}, {"0"}},
        {"a refused touch goes on to the next",
         {{false, true}, {true, true}, {true, false}},
         {"0", "1"},
         {"1"}},
        {"claims without swallowing all hear the touch",
         {{true, false}, {true, false}},
         {"0", "1"},
         {"0", "1"}},
        {"mixed",
         {{true, false}, {false, false}, {true, true}, {true, true}},
         {"0", "1", "2"},
         {"0", "2"}},
        {"nobody claims", {{false, false}, {false, true}}, {"0", "1"}, {}},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Listeners of the previous case hold references to logs that went out of scope with it,
        // so they must be gone before the next dispatch.
        dispatcher().removeAllEventListeners();
        Log began;
        Log moved;
        Log ended;
        for (std::size_t i = 0; i < c.claimsAndSwallows.size(); ++i) {
            const std::string name = std::to_string(i);
            auto* l = EventListenerTouchOneByOne::create();
            const bool claims = c.claimsAndSwallows[i].first;
            l->setSwallowTouches(c.claimsAndSwallows[i].second);
            // The log is captured by reference, but name and claims by value, because those two
            // end with this pass of the inner loop while the listener lives on.
            l->onTouchBegan = [&began, name, claims](Touch*, Event*) {
                began.push_back(name);
                return claims;
            };
            l->onTouchMoved = [&moved, name](Touch*, Event*) { moved.push_back(name); };
            l->onTouchEnded = [&ended, name](Touch*, Event*) { ended.push_back(name); };
            // Priorities start at 1 because a fixed priority of 0 is refused, as the test of bad
            // registrations shows.
            dispatcher().addEventListenerWithFixedPriority(l, static_cast<int>(i) + 1);
        }
        dispatcher().dispatchTouchBegan(7, Vec2(1, 1));
        dispatcher().dispatchTouchMoved(7, Vec2(2, 2));
        dispatcher().dispatchTouchEnded(7, Vec2(3, 3));
        EXPECT_EQ(began, c.began);
        EXPECT_EQ(moved, c.followUp);
        EXPECT_EQ(ended, c.followUp);
        // The finger is up: nothing more reaches anyone.
        dispatcher().dispatchTouchMoved(7, Vec2(4, 4));
        dispatcher().dispatchTouchEnded(7, Vec2(4, 4));
        EXPECT_EQ(moved, c.followUp);
        EXPECT_EQ(ended, c.followUp);
    }
}

// Each phase stores a different quantity: began its location, moved its delta, ended its start.
// Going from (1, 2) to (4, 6) gives (1, 2), then the step (3, 4), then the start (1, 2) again.
TEST_F(EventDispatcherTest, TouchesCarryTheirPathAndAreDroppedWhileTouchesAreOff) {
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getStartLocation()); };
    dispatcher().addEventListenerWithFixedPriority(l, 1);

    dispatcher().dispatchTouchMoved(3, Vec2(9, 9));  // never began
    dispatcher().setTouchEnabled(false);
    // This began is lost, so touch 1 has no claimant and its moved stays silent even though
    // touches are on again by then.
    dispatcher().dispatchTouchBegan(1, Vec2(9, 9));
    dispatcher().setTouchEnabled(true);
    dispatcher().dispatchTouchMoved(1, Vec2(9, 9));
    EXPECT_TRUE(seen.empty());

    // The id used by the dropped touch can begin again and is treated as a new touch.
    dispatcher().dispatchTouchBegan(1, Vec2(1, 2));
    dispatcher().dispatchTouchMoved(1, Vec2(4, 6));
    dispatcher().dispatchTouchEnded(1, Vec2(4, 6));
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(1, 2), Vec2(3, 4), Vec2(1, 2)}));
}

TEST_F(EventDispatcherTest, ARemovedListenerGetsNothingMoreAndAnAddedOneWaitsForTheNextDispatch) {
    // Both pointers are declared ahead of the lambda, which captures them by reference. They are
    // filled in before the first dispatch, when the lambda reads them.
    EventListenerCustom* victim = nullptr;
    EventListenerCustom* self = nullptr;
    self = dispatcher().addCustomEventListener("ping", [&](EventCustom*) {
        log_.push_back("remover");
        dispatcher().removeEventListener(victim);
        // The callback goes on using its captures after removing itself, so the dispatcher has to
        // keep the listener alive until the callback returns.
        dispatcher().removeEventListener(self);
        recordCustom("ping", "added", 1);
    });
    victim = recordCustom("ping", "victim", 2);
    dispatcher().dispatchCustomEvent("ping");
    // The victim was still waiting its turn at priority 2 when it was removed, and "added" joined
    // in the middle of the round, so neither is heard in it.
    EXPECT_EQ(log_, (Log{"remover"}));
    log_.clear();
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(log_, (Log{"added"}));
    // Three listeners were registered and two removed, so a count of 1 shows that the removed ones
    // are really gone and not merely silent.
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ATouchListenerRemovedDuringBeganIsNotCountedAsAClaimant) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        dispatcher().removeEventListener(l);
        // The claim comes from a listener that is no longer registered, so it must not count: the
        // touch goes on to "next", and the ended finds no claimant.
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log_.push_back("ended"); };
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    addFixed("next", 2);
    dispatcher().dispatchTouchBegan(1, Vec2::ZERO);
    dispatcher().dispatchTouchEnded(1, Vec2::ZERO);
    EXPECT_EQ(log_, (Log{"next"}));
}

TEST_F(EventDispatcherTest, AnEventPostedByAListenerIsDeliveredCompletelyFirst) {
    dispatcher().addCustomEventListener("outer", [&](EventCustom* e) {
        log_.push_back("outer 1:" + e->getUserData());
        // The nested dispatch runs both inner listeners before it returns, so they log ahead of
        // "outer 1 done". The outer round then resumes with its own data, and "outer 2" still
        // receives "y".
        dispatcher().dispatchCustomEvent("inner", "x");
        log_.push_back("outer 1 done");
    });
    recordCustom("inner", "inner 1", 1);
    recordCustom("outer", "outer 2", 2);
    recordCustom("inner", "inner 2", 2);
    dispatcher().dispatchCustomEvent("outer", "y");
    EXPECT_EQ(log_, (Log{"outer 1:y", "inner 1:x", "inner 2:x", "outer 1 done", "outer 2:y"}));
}

TEST_F(EventDispatcherTest, StoppingPropagationKeepsTheEventFromLaterListeners) {
    dispatcher().addCustomEventListener("ping", [&](EventCustom* e) {
        log_.push_back("stopper");
        // Ends this round after the current callback, so the listener at priority 2 is not reached
        // although it is still registered.
        e->stopPropagation();
    });
    recordCustom("ping", "later", 2);
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(log_, (Log{"stopper"}));
}

TEST_F(EventDispatcherTest, AnOwnersCleanupOrDestructionRemovesItsFixedListener) {
    const std::pair<const char*, std::function<void(Node*)>> ends[] = {
        {"cleanup", [](Node* owner) { owner->removeFromParent(); }},
        {"destruction without cleanup",
         [](Node* owner) {
             // Removal without cleanup leaves listeners registered, so here the listener can go
             // only when the node itself is destroyed.
             owner->removeFromParentAndCleanup(false);
             Director::getInstance()->tick(1.0f / 60);  // drains the pool that holds it last
         }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        log_.clear();
        Node* owner = addNode(scene_);
        auto* l =
            EventListenerCustom::create("ping", [&](EventCustom*) { log_.push_back("owned"); });
        // The owner ties the listener's lifetime to a node, while the order still comes from the
        // fixed priority.
        dispatcher().addEventListenerWithFixedPriority(l, 1, owner);
        dispatcher().dispatchCustomEvent("ping");
        // The owner may be destroyed by this call, so the pointer is not used after it.
        end(owner);
        dispatcher().dispatchCustomEvent("ping");
        EXPECT_EQ(log_, (Log{"owned"}));
        // The log shows that the second dispatch was not heard; the count shows that the listener
        // was removed and not just paused.
        EXPECT_EQ(dispatcher().listenerCount(), 0u);
    }
}

TEST_F(EventDispatcherTest, ANodeThatIsNotRunningHearsNothingUntilItRunsAgain) {
    Node* parent = addNode(scene_);
    Node* child = addNode(parent);
    // Detaching drops the scene's hold on the parent, which is added again later, so the test
    // keeps a reference of its own.
    const RefPtr<Node> keep(parent);
    addToNode("child", child);
    // The listener belongs to the child, which stops running together with its parent. Without
    // cleanup it stays registered and is heard again once the parent is back, with no new
    // registration.
    parent->removeFromParentAndCleanup(false);
    dispatcher().dispatchCustomEvent("ping");
    dispatcher().dispatchKeyPressed(KeyCode::KEY_BACK);
    EXPECT_TRUE(log_.empty());
    scene_->addChild(parent);
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(log_, (Log{"child"}));

    // Cleanup removes the node's listeners for good.
    parent->removeFromParent();
    // The cleanup reached the child as well, so adding the parent again does not bring the child's
    // listener back.
    scene_->addChild(parent);
    log_.clear();
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventDispatcherTest, KeyboardListenersHearPressAndReleaseWithTheKey) {
    // Phase and key are stored as a pair, so swapped callbacks or a wrong key code would both
    // show.
    std::vector<std::pair<std::string, KeyCode>> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](KeyCode k, Event*) { keys.emplace_back("pressed", k); };
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.emplace_back("released", k); };
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    dispatcher().dispatchKeyPressed(KeyCode::KEY_BACK);
    dispatcher().dispatchKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, KeyCode>>{
                        {"pressed", KeyCode::KEY_BACK}, {"released", KeyCode::KEY_BACK}}));
}

TEST_F(EventDispatcherTest, BadRegistrationsAreIgnored) {
    auto* l = EventListenerCustom::create("ping", [&](EventCustom*) { log_.push_back("once"); });
    // Refused in turn are priority 0, a null node and a null listener. None of them spoils the
    // listener itself, which is registered with priority 1 afterwards.
    dispatcher().addEventListenerWithFixedPriority(l, 0);
    dispatcher().addEventListenerWithSceneGraphPriority(l, nullptr);
    dispatcher().addEventListenerWithFixedPriority(nullptr, 1);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    // A second registration of the same listener is ignored, so the dispatch calls it once and not
    // once for each priority.
    dispatcher().addEventListenerWithFixedPriority(l, 2);
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(log_, (Log{"once"}));
}

}  // namespace
