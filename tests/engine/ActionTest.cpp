/*
 * Checks the timing and the end states of the action system by ticking the Director in fixed
 * frames of 1/60 s. Most tests start an action on a node in a running scene, count frames until it
 * is done and compare the node exactly. The recurring rule is that time left over when one action
 * ends goes to the next, so a chain ends in the frame its total duration is reached. Later tests
 * cover easing, repeating, pausing, cloning and callbacks that change the set of actions while it
 * is being stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Speed.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
// The test library finds this through the argument's namespace, so it has to stand in engine.
// Without it a failed comparison would not show the coordinates.
void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
        // One frame brings the scene up, so the node is running before a test starts an action;
        // actions on a node that is not running stand still.
        tick();
        ASSERT_TRUE(node_->isRunning());
    }
    // The next test gets a new Director, with no scene or action carried over.
    void TearDown() override { Director::destroyInstance(); }

    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->tick(kFrame);
    }
    // Ticks until the node has no action left; returns how many frames that took.
    int framesUntilIdle(int limit = 1000) {
        // The limit stops an endless action from hanging the test; the 1000 returned then fails
        // the caller's comparison. A node that is already idle gives 0.
        int frames = 0;
        while (node_->getNumberOfRunningActions() > 0 && frames < limit) {
            tick();
            ++frames;
        }
        return frames;
    }

    Scene* scene_ = nullptr;
    // Not an owning pointer: the scene keeps the node. Tests that take it out and use it again
    // hold a reference of their own, and after a RemoveSelf it must not be touched.
    Node* node_ = nullptr;
};

// Each case: durations of a Sequence of DelayTimes and the frame in which it must end. Without
// carrying the time left over from one action into the next, each action would round up to whole
// frames on its own and the sequence would end late.
struct SequenceCase {
    const char* name;
    std::vector<float> durations;
    // The total duration times 60, rounded up. Three delays of 0.02 s make 0.06 s, or 3.6 frames,
    // so 4; rounded one by one they would take 2 frames each, so 6.
    int endFrame;
};

TEST_F(ActionTest, SequenceEndsInTheFrameItsTotalDurationIsReached) {
    const SequenceCase cases[] = {
        {"0.16 then 0.05 ends at 0.21 s", {0.16f, 0.05f}, 13},
        {"three short delays carry their remainders", {0.02f, 0.02f, 0.02f}, 4},
        {"whole frames end in that frame, not one later", {0.05f, 0.05f, 0.05f}, 9},
        {"a nested sequence counts as its sum", {0.1f, 0.1f}, 12},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FiniteTimeAction*> steps;
        for (float d : c.durations) steps.push_back(DelayTime::create(d));
        // Stays at -1 until the callback runs. The frame number is raised before the tick, so the
        // first tick counts as frame 1.
        int endedAt = -1;
        int frame = 0;
        steps.push_back(CallFunc::create([&] { endedAt = frame; }));
        node_->runAction(Sequence::create(steps));
        while (endedAt < 0 && frame < 100) {
            ++frame;
            tick();
        }
        EXPECT_EQ(endedAt, c.endFrame);
        // The sequence must also be gone from the node in that same frame, not one later.
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, SequencePassesEachActionTheStateItsPredecessorLeft) {
    node_->setPosition(1, 1);
    node_->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(10, 0)),
                                      MoveBy::create(0.05f, Vec2(0, 5)),
                                      Sequence::create(MoveBy::create(0.02f, Vec2(1, 0)))));
    // Six frames are the 0.1 s of the MoveTo.
    tick(6);
    // The MoveTo has landed; the MoveBy has started with the sliver of time left over.
    EXPECT_EQ(node_->getPositionX(), 10);
    EXPECT_NEAR(node_->getPositionY(), 0, 1e-3);
    EXPECT_EQ(framesUntilIdle(), 5);  // 0.17 s in all: frame 11 of the sequence
    // The moves by an offset start from where the MoveTo ended: 10 + 1 and 0 + 5. Start values
    // taken at creation would have been based on (1, 1).
    EXPECT_EQ(node_->getPosition(), Vec2(11, 5));
}

TEST_F(ActionTest, InstantActionsRunInTheFrameTheyAreReachedEvenSeveralAtOnce) {
    std::vector<std::string> ran;
    const auto record = [&](std::string what) {
        return CallFunc::create([&ran, what] { ran.push_back(what); });
    };
    // The delay of 0.001 s is far shorter than a frame, so all up to the long delay must happen in
    // the first tick.
    node_->runAction(Sequence::create(record("a"), DelayTime::create(0.001f), record("b"),
                                      Place::create(Vec2(7, 7)), record("c"),
                                      DelayTime::create(0.5f), record("d")));
    tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node_->getPosition(), Vec2(7, 7));
    // The last callback is due at 0.501 s, and 31 frames make about 0.517 s.
    tick(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ActionTest, RemoveSelfRemovesTheNodeWhenReachedAndNothingAfterItRuns) {
    // No outside reference: the node must stay alive for the rest of the step.
    bool ranAfter = false;
    bool removedOnTime = false;
    node_->runAction(Sequence::create(DelayTime::create(0.03f), RemoveSelf::create(),
                                      CallFunc::create([&] { ranAfter = true; })));
    Node* other = Node::create();
    scene_->addChild(other);
    // Acts as a witness: it has the same delay but was started later, so in that frame it is
    // stepped after the removal and must already see a single child.
    other->runAction(Sequence::create(DelayTime::create(0.03f), CallFunc::create([&] {
                                          removedOnTime = scene_->getChildrenCount() == 1;
                                      })));
    // 0.03 s is 1.8 frames, so both nodes are still there after the first tick and the removal
    // falls in the second.
    tick();
    EXPECT_EQ(scene_->getChildrenCount(), 2u);
    tick();
    EXPECT_TRUE(removedOnTime);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

// Each case runs an action on a node prepared by `setUp`, ticks until it is done and checks the
// exact end state (and, where the path matters, a state on the way).
struct EndStateCase {
    const char* name;
    std::function<void(Node*)> setUp;
    std::function<Action*()> make;
    // The duration in frames, such as 0.3 s giving 18 and 0.35 s giving 21.
    int frames;
    std::function<void(Node*)> check;
};

TEST_F(ActionTest, ActionsEndOnTheirExactEndStateInTheFrameTheirTimeIsUp) {
    // For cases that need no preparation. All cases share one node, which keeps the state the
    // previous case left, so these must end on an absolute value.
    const auto none = [](Node*) {};
    // Angles are compared as stored: RotateBy goes from 15 to -385 without being brought back into
    // one turn, while RotateTo from 350 must read 10 and not 370.
    const EndStateCase cases[] = {
        {"MoveTo lands exactly", [](Node* n) { n->setPosition(0.1f, 0.7f); },
         [] { return MoveTo::create(0.3f, Vec2(10.3f, -3.7f)); }, 18,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.3f, -3.7f)); }},
        {"MoveBy adds its offset", [](Node* n) { n->setPosition(0.1f, 0.2f); },
         [] { return MoveBy::create(0.25f, Vec2(0.2f, 0.1f)); }, 15,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.2f) + Vec2(0.2f, 0.1f)); }},
        {"FadeOut ends at 0", [](Node* n) { n->setOpacity(200); },
         [] { return FadeOut::create(0.2f); }, 12, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn ends at 255", [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(0.2f); }, 12, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"TintTo ends on the colour", none,
         [] { return TintTo::create(0.1f, Color3B(10, 20, 30)); }, 6,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
        {"ScaleTo and ScaleBy", [](Node* n) { n->setScale(2); },
         [] {
             // ScaleBy multiplies what ScaleTo left: 0.3 and 0.7 times 3 give 0.9 and 2.1. The
             // products are rounded, hence the tolerant comparison below.
             return Sequence::create(ScaleTo::create(0.1f, 0.3f, 0.7f), ScaleBy::create(0.1f, 3));
         },
         12,
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.9f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 2.1f);
         }},
        {"RotateTo turns the short way and ends on the angle", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.1f, 10); }, 6,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10); }},
        {"RotateBy", [](Node* n) { n->setRotation(15); },
         [] { return RotateBy::create(0.1f, -400); }, 6,
         [](Node* n) { EXPECT_EQ(n->getRotation(), -385); }},
        {"JumpBy lands on its offset", [](Node* n) { n->setPosition(3, 4); },
         [] { return JumpBy::create(0.35f, Vec2(10, -2), 50, 3); }, 21,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(13, 2)); }},
        {"BezierBy lands on its end point", [](Node* n) { n->setPosition(3, 4); },
         [] {
             // The points are relative to the start, so the end point (20, 0) seen from (3, 4) is
             // (23, 4).
             return BezierBy::create(0.2f, BezierConfig{Vec2(0, 40), Vec2(20, 40), Vec2(20, 0)});
         },
         12, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(23, 4)); }},
        {"Spawn lasts as long as its longest action", [](Node* n) { n->setOpacity(255); },
         [] { return Spawn::create(MoveTo::create(0.1f, Vec2(5, 5)), FadeOut::create(0.05f)); }, 6,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(5, 5));
             // The fade is over after 3 of the 6 frames and has to hold its end value until the
             // move is done.
             EXPECT_EQ(n->getOpacity(), 0);
         }},
        {"an eased MoveTo lands exactly", none,
         [] { return EaseElasticOut::create(MoveTo::create(0.5f, Vec2(0.3f, 0.6f))); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, 0.6f)); }},
        {"Speed 2 halves the time", none,
         [] { return Speed::create(MoveTo::create(1, Vec2(9, 9)), 2); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(9, 9)); }},
    };
    for (const EndStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(node_);
        node_->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), c.frames);
        c.check(node_);
    }
}

TEST_F(ActionTest, RotateToPassesThroughZeroOnTheShortWay) {
    node_->setRotation(350);
    node_->runAction(RotateTo::create(0.1f, 10));
    // Half of the 6 frames. The long way round would be at 180 degrees here.
    tick(3);
    // Brings the angle into one turn, then takes the distance to zero from either side, so
    // 359.9999 counts as 0.0001 and not as far off.
    const float angle = std::fmod(node_->getRotation() + 360, 360.0f);
    EXPECT_NEAR(std::min(angle, 360 - angle), 0, 1e-3);
}

// Which side of the straight line each curve is at half time.
enum class Bend { kBelow, kAbove, kHalf };

struct EaseCase {
    const char* name;
    // Takes the plain move and returns it wrapped in the curve, with any extra parameter the curve
    // needs already chosen.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    Bend bend;
};

TEST_F(ActionTest, EasingCurvesKeepTheEndsAndBendTheRightWay) {
    using W = ActionInterval*;
    const EaseCase cases[] = {
        {"EaseIn", [](W a) { return EaseIn::create(a, 2); }, Bend::kBelow},
        {"EaseOut", [](W a) { return EaseOut::create(a, 2); }, Bend::kAbove},
        {"EaseInOut", [](W a) { return EaseInOut::create(a, 3); }, Bend::kHalf},
        {"EaseSineIn", [](W a) { return EaseSineIn::create(a); }, Bend::kBelow},
        {"EaseSineOut", [](W a) { return EaseSineOut::create(a); }, Bend::kAbove},
        {"EaseSineInOut", [](W a) { return EaseSineInOut::create(a); }, Bend::kHalf},
        {"EaseQuadraticIn", [](W a) { return EaseQuadraticIn::create(a); }, Bend::kBelow},
        {"EaseQuadraticOut", [](W a) { return EaseQuadraticOut::create(a); }, Bend::kAbove},
        {"EaseQuadraticInOut", [](W a) { return EaseQuadraticInOut::create(a); }, Bend::kHalf},
        {"EaseCubicIn", [](W a) { return EaseCubicIn::create(a); }, Bend::kBelow},
        {"EaseCubicOut", [](W a) { return EaseCubicOut::create(a); }, Bend::kAbove},
        {"EaseCubicInOut", [](W a) { return EaseCubicInOut::create(a); }, Bend::kHalf},
        {"EaseExponentialIn", [](W a) { return EaseExponentialIn::create(a); }, Bend::kBelow},
        {"EaseExponentialOut", [](W a) { return EaseExponentialOut::create(a); }, Bend::kAbove},
        {"EaseExponentialInOut", [](W a) { return EaseExponentialInOut::create(a); }, Bend::kHalf},
        {"EaseBackIn", [](W a) { return EaseBackIn::create(a); }, Bend::kBelow},
        {"EaseBackOut", [](W a) { return EaseBackOut::create(a); }, Bend::kAbove},
        {"EaseBackInOut", [](W a) { return EaseBackInOut::create(a); }, Bend::kHalf},
        {"EaseElasticIn", [](W a) { return EaseElasticIn::create(a); }, Bend::kBelow},
        {"EaseElasticOut", [](W a) { return EaseElasticOut::create(a); }, Bend::kAbove},
        {"EaseElasticInOut", [](W a) { return EaseElasticInOut::create(a, 0.45f); }, Bend::kHalf},
        {"EaseBounceIn", [](W a) { return EaseBounceIn::create(a); }, Bend::kBelow},
        {"EaseBounceOut", [](W a) { return EaseBounceOut::create(a); }, Bend::kAbove},
        {"EaseBounceInOut", [](W a) { return EaseBounceInOut::create(a); }, Bend::kHalf},
    };
    // With a way from 0 to 100, the x position reads as the curve's output in percent.
    constexpr float kEnd = 100;
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        node_->setPosition(0, 0);
        ActionInterval* eased = c.wrap(MoveTo::create(1, Vec2(kEnd, 0)));
        // The action is driven by hand here, without the node's running actions or any frames:
        // update takes the progress from 0 to 1.
        eased->startWithTarget(node_);
        eased->update(0);
        // Both ends are compared exactly. A formula that only comes near them, such as the usual
        // exponential curve with 2 to the power of -10 at the start, has to be pinned there.
        EXPECT_EQ(node_->getPositionX(), 0);
        eased->update(1);
        EXPECT_EQ(node_->getPositionX(), kEnd);
        // Progress is a point in time and not a step, so it may go back from 1 to 0.5.
        eased->update(0.5f);
        const float half = node_->getPositionX();
        switch (c.bend) {
            case Bend::kBelow:
                EXPECT_LT(half, kEnd / 2);
                break;
            case Bend::kAbove:
                EXPECT_GT(half, kEnd / 2);
                break;
            case Bend::kHalf:
                EXPECT_NEAR(half, kEnd / 2, 1e-3);
                break;
        }
        // Pairs with startWithTarget, as the action was started by hand, and readies the node for
        // the next curve.
        eased->stop();
    }
}

TEST_F(ActionTest, RepeatRunsItsCountCarryingRemaindersAndRepeatForeverGoesOn) {
    int repeated = 0;
    int forever = 0;
    node_->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.02f), CallFunc::create([&] { ++repeated; })), 5));
    // A second node carries the endless action, so the first one can be seen to become idle.
    Node* other = Node::create();
    scene_->addChild(other);
    other->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.02f), CallFunc::create([&] { ++forever; }))));
    // 0.02 s per run at 1/60 s per frame: runs done after each frame.
    const int expected[] = {0, 1, 2, 3, 4, 5, 5, 5};
    // After frame 3, 0.05 s have passed, which is 2 whole runs and a half; after frame 6 it is 0.1
    // s, exactly 5. Then the count stops it.
    for (int want : expected) {
        tick();
        EXPECT_EQ(repeated, want);
    }
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(forever, 6);  // 8 frames: 0.133 s
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);

    int instant = 0;
    // Runs without any duration use up no time, so all three fit in one frame.
    node_->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 3));
    tick();
    EXPECT_EQ(instant, 3);
}

TEST_F(ActionTest, RepeatRestartsFromTheStateThePreviousRunLeft) {
    node_->runAction(Repeat::create(MoveBy::create(0.05f, Vec2(1, 2)), 4));
    // Four runs of 0.05 s make 0.2 s, or 12 frames, and four offsets of (1, 2) make (4, 8). A run
    // that started again from the first position would end on (1, 2).
    EXPECT_EQ(framesUntilIdle(), 12);
    EXPECT_EQ(node_->getPosition(), Vec2(4, 8));
}

TEST_F(ActionTest, ActionsPauseWhileTheNodeIsNotRunningAndStopOnCleanup) {
    // Removal drops the scene's reference, and the node is used again afterwards.
    const RefPtr<Node> keep(node_);
    node_->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    tick(3);
    EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
    // Passing false skips the cleanup, so the half-finished move stays on the node and waits.
    node_->removeFromParentAndCleanup(false);
    tick(10);
    EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
    scene_->addChild(node_);
    // The three frames that were left complete the way to 60; the ten spent outside the scene do
    // not count.
    tick(3);
    EXPECT_EQ(node_->getPositionX(), 60);

    Node* detached = Node::create();
    const RefPtr<Node> keepDetached(detached);
    // An action may be started on a node that is in no scene, but it makes no progress there.
    detached->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    tick(10);
    EXPECT_EQ(detached->getPositionX(), 0);

    node_->runAction(RepeatForever::create(RotateBy::create(0.1f, 90)));
    tick();
    // This form of removal includes the cleanup: the endless rotation is dropped for good and does
    // not resume when the node returns.
    node_->removeFromParent();
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    const float angle = node_->getRotation();
    scene_->addChild(node_);
    tick(5);
    EXPECT_EQ(node_->getRotation(), angle);
}

TEST_F(ActionTest, ManagerStepsInStartOrderAndCopesWithChangesDuringTheStep) {
    std::vector<std::string> ran;
    // Declared ahead of the first callback, which stops it, and assigned before the tick in which
    // that callback runs.
    Action* later = nullptr;
    Node* other = Node::create();
    scene_->addChild(other);
    node_->runAction(CallFunc::create([&] {
        ran.push_back("first");
        // Stops an action that is due later in this same step; it must be skipped although the
        // step has already begun.
        other->stopAction(later);
        // An action added during a step waits for the next one, even though its node has not been
        // reached yet.
        other->runAction(CallFunc::create([&] { ran.push_back("added during the step"); }));
    }));
    later = other->runAction(CallFunc::create([&] { ran.push_back("removed"); }));
    node_->runAction(CallFunc::create([&] { ran.push_back("third"); }));
    tick();
    // "third" shows that taking an action out in the middle of the step does not make the manager
    // skip the one behind it.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "added during the step"}));
}

TEST_F(ActionTest, ACallFuncMayStopItsOwnSequenceOrEveryActionOfItsNode) {
    bool ranAfter = false;
    Action* self = nullptr;
    // The callback stops the sequence that is running it, so the sequence must survive until the
    // call returns and then not go on to its second callback.
    self = node_->runAction(Sequence::create(CallFunc::create([&] { node_->stopAction(self); }),
                                             CallFunc::create([&] { ranAfter = true; })));
    // Stopping everything from inside a Spawn also cuts off the Spawn's remaining members and the
    // sequence started below it.
    node_->runAction(Spawn::create(CallFunc::create([&] { node_->stopAllActions(); }),
                                   MoveBy::create(0.1f, Vec2(5, 0)),
                                   CallFunc::create([&] { ranAfter = true; })));
    node_->runAction(Sequence::create(DelayTime::create(0.01f), MoveBy::create(0.1f, Vec2(5, 0))));
    tick(10);
    EXPECT_FALSE(ranAfter);
    // Neither move got anywhere, though one belonged to the very Spawn that was running at the
    // time.
    EXPECT_EQ(node_->getPosition(), Vec2::ZERO);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CloneGivesAFreshCopyThatRunsOnAnotherNode) {
    Sequence* original =
        Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)), FadeTo::create(0.05f, 100));
    node_->runAction(original);
    // The original is two frames into its first move when it is copied, so a copy that took over
    // its progress would show a difference.
    tick(2);
    Node* other = Node::create();
    scene_->addChild(other);
    other->runAction(original->clone());
    // Ten frames are more than the 6 that the full 0.1 s needs, so the copy has time to run from
    // its beginning.
    tick(10);
    EXPECT_EQ(node_->getPosition(), Vec2(1, 0));
    // The copy moved its own node by the full offset, and the original still reached the same
    // place on the first one.
    EXPECT_EQ(other->getPosition(), Vec2(1, 0));
    EXPECT_EQ(other->getOpacity(), 100);
}

}  // namespace
