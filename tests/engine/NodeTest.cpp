/*
 * Exercises scene nodes: bounding boxes, space conversions, cascading opacity and colour, child
 * order and lookup, the enter, exit and cleanup sequence, timers and actions. Two table-driven
 * suites run one body over many cases, while the other fixtures build a small tree in SetUp for
 * their tests to alter. Probe nodes and StepRecorder actions write into a log that is compared
 * with the expected calls. Time moves when a test updates the scheduler or the action manager, and
 * autoreleased objects go when the pool drains, in a test or in the tear-down of EngineTest.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "tests/engine/Probe.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using enginetest::EngineTest;
using enginetest::Log;
using enginetest::Probe;
using enginetest::StepRecorder;

constexpr float kFrame = 1.0f / 60;
// Absolute tolerance, wide enough for the float rounding that rotations and chained transforms
// bring in.
constexpr float kTolerance = 1e-3f;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// One node setup and the box it must give. The content size is not part of the case: the test
// fixes it at 100 by 50, and expected is written as x, y, width, height.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    bool ignoreAnchor;
    Vec2 position;
    float scaleX;
    float scaleY;
    float rotation;
    Rect expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeBoundingBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(NodeBoundingBox, IsTheContentRectangleInTheParentsSpace) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, kTolerance);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, kTolerance);
    EXPECT_NEAR(box.size.width, c.expected.size.width, kTolerance);
    EXPECT_NEAR(box.size.height, c.expected.size.height, kTolerance);
}

const Vec2 kMiddle = Vec2::ANCHOR_MIDDLE;
const Vec2 kCorner = Vec2::ANCHOR_BOTTOM_LEFT;

// The expected boxes follow from the 100 by 50 content. Anchored at the centre, the corner is at
// 200 - 50 = 150 and 100 - 25 = 75. A quarter turn about that centre swaps the sides to 50 by 100,
// so the corner moves to 200 - 25 = 175 and 100 - 50 = 50. With the anchor ignored and scale 2,
// the centre stays at (50, 25) and the halves grow to 100 and 50, which gives (-50, -25).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(
        BoxCase{"AnchoredAtTheCentre", kMiddle, false, {200, 100}, 1, 1, 0, {150, 75, 100, 50}},
        BoxCase{"IgnoredAnchorPlacesTheCorner",
                kMiddle,
                true,
                {200, 100},
                1,
                1,
                0,
                {200, 100, 100, 50}},
        BoxCase{"ScaledFromTheCorner", kCorner, false, {200, 100}, 2, 2, 0, {200, 100, 200, 100}},
        BoxCase{"ScaledAroundTheCentre", kMiddle, false, {200, 100}, 2, 2, 0, {100, 50, 200, 100}},
        // With the anchor ignored the corner is placed first, then scaling grows it about the
        // anchor.
        BoxCase{
            "IgnoredAnchorStillCentresScale", kMiddle, true, {0, 0}, 2, 2, 0, {-50, -25, 200, 100}},
        BoxCase{
            "QuarterTurnAroundTheCentre", kMiddle, false, {200, 100}, 1, 1, 90, {175, 50, 50, 100}},
        // Clockwise: the right edge swings down below the origin.
        BoxCase{"QuarterTurnIsClockwise", kCorner, false, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
        BoxCase{"MirroredByANegativeScale", kCorner, false, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
        BoxCase{"ZeroScaleShrinksToAPoint", kMiddle, false, {10, 20}, 0, 0, 0, {10, 20, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two nested nodes with different anchors, scales and rotations, so that a transform step left out
// or applied in the wrong order shows up in the results.
class NodeTest : public EngineTest {
protected:
    // parent: at (300, 200), scale 2, turned 30 degrees; child inside it, turned back 45 degrees
    // and halved, with its own anchor.
    void SetUp() override {
        parent = Node::create();
        parent->setContentSize(Size(200, 100));
        parent->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        parent->setPosition(300, 200);
        parent->setScale(2);
        parent->setRotation(30);
        child = Node::create();
        child->setContentSize(Size(40, 40));
        // In the 40 by 40 content this anchor is the point (10, 30), which the world space test
        // relies on.
        child->setAnchorPoint(Vec2(0.25f, 0.75f));
        child->setPosition(20, 30);
        child->setRotation(-45);
        // Unequal factors make the order of scaling and rotating matter, which an even scale would
        // hide.
        child->setScale(0.5f, 1.5f);
        parent->addChild(child);
    }

    Node* parent = nullptr;
    Node* child = nullptr;
};

// Converting there and back must return the starting point, in both directions for the
// corner-based calls. The points include the origin, a fraction and large values on either side of
// zero.
TEST_F(NodeTest, SpaceConversionsRoundTrip) {
    for (const Vec2 p : {Vec2(0, 0), Vec2(123.5f, -40), Vec2(-500, 800)}) {
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p);
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
        expectNear(child->convertToWorldSpaceAR(child->convertToNodeSpaceAR(p)), p);
    }
}

TEST_F(NodeTest, WorldSpaceGoesThroughEveryParent) {
    // The child's anchor lands on its position in the parent, which lands where the parent maps it.
    const Vec2 anchorInChild(10, 30);
    expectNear(child->convertToWorldSpace(anchorInChild),
               parent->convertToWorldSpace(Vec2(20, 30)));
    // The AR variants measure from the anchor, so zero there is the same spot as (10, 30) measured
    // from the corner.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), child->convertToWorldSpace(anchorInChild));
    // The parent's centre is its position.
    expectNear(parent->convertToWorldSpace(Vec2(100, 50)), Vec2(300, 200));
}

// A zero scale has no inverse, so a plain division would yield infinity or NaN. Just finiteness is
// required; the test leaves the actual values open.
TEST_F(NodeTest, ConversionsThroughAZeroScaleStayFinite) {
    parent->setScale(0);
    // Flattens one axis of the child as well, so both levels of the chain are without an inverse.
    child->setScaleX(0);
    for (const Vec2 p :
         {child->convertToNodeSpace(Vec2(10, 10)), parent->convertToNodeSpace(Vec2(10, 10)),
          child->convertToWorldSpace(Vec2(10, 10))}) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

// Sets the values first and turns cascading on afterwards, so the switch itself has to refresh
// what the descendants display. Displayed opacity is the product of the levels: 128 * 128 / 255 is
// about 64.
TEST_F(NodeTest, OpacityAndColourCascadeOnlyThroughParentsThatAskForIt) {
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor(engine::Color3B(255, 128, 0));
    child->setOpacity(128);
    grandchild->setOpacity(255);

    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The child's own colour was never set, so white here is its default, untouched by the parent.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // White multiplied by the parent's colour gives the parent's colour.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 128, 0));
    // The child does not cascade, so the grandchild sees none of it.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    child->setCascadeOpacityEnabled(true);
    // The grandchild's own 255 leaves the child's displayed 64 as it is, so both the parent's and
    // the child's opacity have come through.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

// Sorting is by z, and ties go by the order of adding: b at -1, then c and e at 0, then a and d at
// 1.
TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenByArrival) {
    Node* root = Node::create();
    for (auto [name, z] : {std::pair{"a", 1}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", 0}}) {
        Node* n = Node::create();
        n->setName(name);
        root->addChild(n, z);
    }
    auto names = [](const std::vector<Node*>& nodes) {
        std::string s;
        for (const Node* n : nodes) s += n->getName();
        return s;
    };
    EXPECT_EQ(names(root->sortedChildren()), "bcead");
    // Reading the sorted list must not reorder the plain one, which stays in the order of adding.
    EXPECT_EQ(names(root->getChildren()), "abcde");
    root->getChildByName("b")->setLocalZOrder(2);
    root->getChildByName("d")->setLocalZOrder(0);
    // A new z does not count as a new arrival: d joins c and e at 0 but lands between them,
    // because it was added after c and before e. Then come a at 1 and b at 2.
    EXPECT_EQ(names(root->sortedChildren()), "cdeab");
}

TEST_F(NodeTest, ChildrenAreFoundByTagAndName) {
    Node* tagged = Node::create();
    Node* named = Node::create();
    parent->addChild(tagged, 0, 7);
    parent->addChild(named, 0, "label");
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("label"), named);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(7);
    parent->removeChildByName("label");
    // The one left is the child that SetUp added.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// A refused call changes nothing on either side: the child is not moved to the new parent, and a
// node cannot be put below itself or below its own descendant, which would make the tree a cycle.
TEST_F(NodeTest, AddingANodeThatAlreadyHasAParentOrIsAnAncestorIsRefused) {
    Node* other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);

    child->addChild(parent);
    child->addChild(child);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

// An operation on a parent and a detached child, with the calls it must cause. The log covers the
// child and the grandchild; the parent is made with a null log and records nothing.
struct TreeCase {
    const char* name;
    bool parentRunning;
    std::function<void(Node* parent, Node* child)> operation;
    Log expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeTree : public EngineTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(NodeTree, LifecycleFollowsTheParent) {
    const TreeCase& c = GetParam();
    Log log;
    Node* parent = Probe::create("parent", nullptr);
    // Holds the parent for the length of the test, whatever the operation does; the release at the
    // end balances it.
    parent->retain();
    if (c.parentRunning) parent->onEnter();
    Node* child = Probe::create("child", &log);
    // The grandchild joins while the child is still idle, so nothing is logged yet and the log
    // starts empty for the operation.
    child->addChild(Probe::create("grandchild", &log));
    c.operation(parent, child);
    EXPECT_EQ(log, c.expected);
    parent->release();
}

void add(Node* parent, Node* child) {
    parent->addChild(child);
}

// In each expected log the child comes before the grandchild, because a Probe records a call
// before passing it to its base class. On removal, the exit calls run through the whole subtree
// before the first cleanup. A node that never entered gets no exit, just cleanup.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTree,
    ::testing::Values(
        TreeCase{"AddToRunningParentEnters", true, add, {"enter child", "enter grandchild"}},
        TreeCase{"AddToIdleParentDoesNotEnter", false, add, {}},
        TreeCase{"RemoveFromRunningParentExitsAndCleansUp",
                 true,
                 [](Node* p, Node* c) {
                     p->addChild(c);
                     p->removeChild(c);
                 },
                 {"enter child", "enter grandchild", "exit child", "exit grandchild",
                  "cleanup child", "cleanup grandchild"}},
        TreeCase{"RemoveWithoutCleanupOnlyExits",
                 true,
                 [](Node* p, Node* c) {
                     p->addChild(c);
                     // Passing false keeps timers and actions for a node that is to be added
                     // again, so no cleanup call may appear.
                     c->removeFromParentAndCleanup(false);
                 },
                 {"enter child", "enter grandchild", "exit child", "exit grandchild"}},
        TreeCase{"RemoveFromIdleParentOnlyCleansUp",
                 false,
                 [](Node* p, Node* c) {
                     p->addChild(c);
                     p->removeAllChildren();
                 },
                 {"cleanup child", "cleanup grandchild"}},
        TreeCase{"ParentExitReachesEveryChild",
                 true,
                 [](Node* p, Node* c) {
                     p->addChild(c);
                     // Exiting the parent leaves the tree in place, so the children exit but are
                     // not cleaned up.
                     p->onExit();
                 },
                 {"enter child", "enter grandchild", "exit child", "exit grandchild"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives tests a running root, so a node starts running as soon as it is added.
class NodeTimers : public EngineTest {
protected:
    void SetUp() override {
        root = Node::create();
        // Keeps the root alive through tests that drain the pool halfway.
        root->retain();
        root->onEnter();
    }
    void TearDown() override {
        // Released before the base tear-down, whose pool drain can then let go of the root along
        // with the other nodes.
        root->release();
        EngineTest::TearDown();
    }
    void frame() { director()->getScheduler()->update(kFrame); }

    Node* root = nullptr;
};

// A timer may be set on a node that is not running yet; it waits there without firing. Interval 0
// means one firing per frame while running, so the count follows the frames in which the root had
// entered: none, one, still one, then two.
TEST_F(NodeTimers, RunOnlyWhileTheNodeIsRunning) {
    Node* node = Node::create();
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0, "tick");
    frame();
    EXPECT_EQ(fires, 0);

    root->addChild(node);
    frame();
    EXPECT_EQ(fires, 1);

    root->onExit();
    frame();
    EXPECT_EQ(fires, 1);
    root->onEnter();
    frame();
    EXPECT_EQ(fires, 2);
}

// An action started on an idle node waits for it to enter. Removal with cleanup discards the
// action, so putting the same node back must not resume it and the log stays at one entry.
TEST_F(NodeTimers, ActionsStepOnlyWhileRunningAndStopOnCleanup) {
    Log log;
    Node* node = Node::create();
    node->runAction(StepRecorder::create(&log));
    engine::ActionManager* actions = director()->getActionManager();
    actions->update(kFrame);
    EXPECT_TRUE(log.empty());

    root->addChild(node);
    actions->update(kFrame);
    EXPECT_EQ(log.size(), 1u);
    // Keeps the node valid between leaving the root and being added back.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    root->addChild(node);
    actions->update(kFrame);
    EXPECT_EQ(log.size(), 1u);
    node->release();
}

TEST_F(NodeTimers, ScheduleUpdateCallsUpdateEveryFrameUntilUnscheduled) {
    Log log;
    Probe* node = Probe::create("node", &log);
    root->addChild(node);
    // Drops the "enter node" line that adding to the running root has just written.
    log.clear();
    node->scheduleUpdate();
    frame();
    frame();
    node->unscheduleUpdate();
    frame();
    EXPECT_EQ(log, (Log{"update node", "update node"}));
}

// Removing the outer node must also clear the timer of the inner one, which is never removed from
// its own parent. Adding the subtree back then shows that nothing was merely paused.
TEST_F(NodeTimers, CleanupRemovesTheTimersOfTheWholeSubtree) {
    Node* node = Node::create();
    Node* inner = Node::create();
    node->addChild(inner);
    root->addChild(node);
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0, "a");
    inner->scheduleOnce([&](float) { ++fires; }, 1, "b");
    node->retain();
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("a"));
    EXPECT_FALSE(inner->isScheduled("b"));
    root->addChild(node);
    // 90 frames of 1/60 make 1.5 seconds, well past the one-second delay of "b", so a surviving
    // one-shot would have fired by now.
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_EQ(fires, 0);
    node->release();
}

TEST_F(NodeTimers, ANodeRemovingItselfFromItsTimerLivesUntilThePoolDrains) {
    bool destroyed = false;
    Probe* node = Probe::create("node", nullptr, &destroyed);
    root->addChild(node);
    // Clears the pool's own hold from creation, leaving the root as the owner. Otherwise that
    // earlier reference would keep the node alive and the test would prove nothing about removal.
    engine::AutoreleasePool::getInstance().drain();
    std::string nameAfterRemoval;
    node->scheduleOnce(
        [&, node](float) {
            node->removeFromParent();
            // Reads the node after its removal, while its own timer callback is still running, so
            // it must not have been deleted yet.
            nameAfterRemoval = node->getName();
        },
        0, "leave");
    frame();
    EXPECT_EQ(nameAfterRemoval, "node");
    EXPECT_FALSE(destroyed);
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(destroyed);
}

// Removal without cleanup leaves the timer registered, so it is the node's destruction that has to
// take it out of the scheduler.
TEST_F(NodeTimers, ANodeFreedWithoutCleanupTakesItsTimersWithIt) {
    bool destroyed = false;
    Probe* node = Probe::create("node", nullptr, &destroyed);
    root->addChild(node);
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0, "tick");
    root->removeChild(node, false);
    // Drops the last reference. The check below stops the test if something still holds the node,
    // since the rest would then say nothing about a freed one.
    engine::AutoreleasePool::getInstance().drain();
    ASSERT_TRUE(destroyed);
    frame();
    EXPECT_EQ(fires, 0);
}

}  // namespace
