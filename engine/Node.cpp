/*
 * Implements the scene graph: transforms, cascaded colour and opacity, the child list and the
 * enter and exit walks. A node keeps its own state as plain values, and world transforms and
 * displayed colours are computed on request by climbing the parents, so no setter has to mark
 * anything stale. Timers, actions and listeners live in the Director's scheduler, action manager
 * and event dispatcher, keyed by the node. running_ ties the two together: it decides whether new
 * timers and actions start paused, and onEnter and onExit resume and pause what is already there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Backend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

// Reserved timer key for scheduleUpdate; the leading underscores keep it apart from game keys.
const std::string kUpdateKey = "__update";
constexpr int kFullChannel = 255;

// The product is computed as int, so 255 * 255 does not overflow, and the division rounds down:
// 200 under 128 gives 25600 / 255 = 100. A full channel leaves the other one unchanged.
std::uint8_t multiplyChannel(std::uint8_t own, std::uint8_t inherited) {
    return static_cast<std::uint8_t>(own * inherited / kFullChannel);
}

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* eventDispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

Node* Node::create() {
    return initAndAutorelease(new Node());
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child may be retained elsewhere and live on, so it must not keep a pointer to this
        // node.
        child->parent_ = nullptr;
        child->release();
    }
    // A node let go without cleanup must not leave timers, actions or listeners pointing at it.
    // At shutdown the director is already gone, and with it everything that could point here.
    if (Director* director = Director::getInstanceIfCreated()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

template <class Fn>
void Node::forEachChild(Fn fn) {
    // Callbacks may add or remove children, which would invalidate iterators into children_. A
    // child removed during the walk can still be read here, because detachChild leaves its release
    // to the pool; the parent check then skips it.
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) fn(child);
}

// Transform.

void Node::coverVisibleArea() {
    // With the anchor ignored, the node's corner stays at its position, while scale and rotation
    // still turn about the middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

Vec2 Node::anchorInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

AffineTransform Node::getNodeToParentTransform() const {
    // translate(position [+ anchor]) * rotate * scale * translate(-anchor), with y up, so a
    // clockwise rotation turns +x towards -y.
    const float radians = rotation_ * std::numbers::pi_v<float> / 180;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    const Vec2 anchor = anchorInPoints();
    // The pivot is the point that stays put under scale and rotation. For a 100 x 50 node at (200,
    // 100), anchored at its middle and scaled by 2, the anchor is (50, 25) and tx, ty come to 200
    // - 100 = 100 and 100 - 50 = 50. With the anchor ignored the pivot is (250, 125), and tx, ty
    // are 150 and 75.
    const Vec2 pivot = ignoreAnchor_ ? position_ + anchor : position_;
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes in front of the product so far, so a point passes through the node's own
    // transform first and the root's last. The cost grows with depth on every call.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, contentSize_));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is subtracted after the conversion, in the node's unscaled space;
    // convertToWorldSpaceAR adds it before converting, which makes the two inverse to each other.
    return convertToNodeSpace(worldPoint) - anchorInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives the same result as a touch on the node's origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// Appearance.

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
}

std::uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not the node's own, and the climb ends at the first parent that
    // does not cascade. Opacity 128 under a cascading parent of 128 shows as 64.
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return multiplyChannel(opacity_, parent_->getDisplayedOpacity());
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B inherited = parent_->getDisplayedColor();
    return {multiplyChannel(color_.r, inherited.r), multiplyChannel(color_.g, inherited.g),
            multiplyChannel(color_.b, inherited.b)};
}

// Tree.

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
}

void Node::addChild(Node* child) {
    if (child) insertChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before insertion, because in a running parent insertChild calls the child's onEnter,
    // which may already read the tag.
    if (child) child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) return;
    // A node with two parents would be released twice; a node inside its own subtree would make
    // every walk of the tree endless.
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot be added below itself");
            return;
        }
    }
    // The parent's reference, given back by the autorelease in detachChild or by the release in
    // the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // The counter only goes up and is not reused after a removal, so a child that is removed and
    // added again sorts behind its siblings of equal z-order.
    child->addedOrder_ = nextChildOrder_++;
    children_.push_back(child);
    // The child is fully linked by now, so its onEnter can use its parent. There is no transition
    // to wait for, so both steps follow at once. In a parent that is not running, the child waits
    // for the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The order matters: the exit hooks and cleanup run while parent_ is still set, so overrides can
// reach the parent. Without cleanup, the timers, actions and listeners stay registered but paused,
// and resume if the node is added to a running parent again.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Through the pool: the child may be the node whose callback, action or listener is running
    // right now, and must outlive it. The pool drains at the end of the frame.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Taken out first, so the hooks run by detachChild no longer find the child in the list.
    std::erase(children_, child);
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> removed;
    // The hooks run below see an empty list. A child they add goes into the new children_ and is
    // not removed by this loop.
    removed.swap(children_);
    for (Node* child : removed) detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = children_;
    // std::sort does not keep equal elements in order, so the order of adding has to break ties,
    // or siblings of equal z-order could swap places between frames.
    std::sort(sorted.begin(), sorted.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->addedOrder_ < r->addedOrder_;
    });
    return sorted;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// Lifecycle.

void Node::onEnter() {
    // Set before the children are entered, so a child added by one of their onEnter calls is
    // entered by insertChild; the snapshot in forEachChild does not hold it.
    running_ = true;
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    eventDispatcher()->resumeEventListenersForTarget(this);
    forEachChild([](Node* child) {
        // A sibling's onEnter may have removed this child and added it again, in which case
        // insertChild has already entered it.
        if (!child->running_) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    running_ = false;
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    eventDispatcher()->pauseEventListenersForTarget(this);
    forEachChild([](Node* child) {
        if (child->running_) child->onExit();
    });
}

// Covers the whole subtree, but neither unlinks children nor changes running_.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher()->removeEventListenersForTarget(this);
    forEachChild([](Node* child) { child->cleanup(); });
}

// Actions.

Action* Node::runAction(Action* action) {
    // The last argument starts the action paused when the node is not running; onEnter resumes it.
    // The timers below do the same.
    if (action) actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// Drawing.

void Node::visit(render::Backend& backend, const AffineTransform& toWorld) {
    backend.drawNodeAndChildren(this, toWorld);
}

// Timers.

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler()->schedule(std::move(callback), this, interval, key, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler()->scheduleOnce(std::move(callback), this, delay, key, !running_);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    // The callback holds a bare pointer to this node, so the timer must be gone before the node
    // is; the destructor sees to that when cleanup was not called.
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

}  // namespace engine
