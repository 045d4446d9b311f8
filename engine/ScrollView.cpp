/*
 * Moves one container node behind a clipping window in response to touches or scrollTo calls. The
 * container's position runs from minPosition, which shows the right and top ends, up to zero,
 * which shows the left and bottom ends. A touch is claimed on began, becomes a drag once it passes
 * the threshold, and otherwise is dispatched again as a tap when it ends. Animated moves share one
 * action tag, so a new move or a new touch can stop the one in progress.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Backend.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

namespace {

// Ahead of every node-attached listener, so the scroll view sees a touch before the buttons on it.
constexpr int kListenerPriority = -1;
// Taps are passed on as touches with ids of their own, apart from any real finger's.
constexpr int kReplayTouchId = 1 << 20;
constexpr float kBounceBackSeconds = 0.2f;
constexpr int kScrollActionTag = 0x5c011;

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize) {
    auto* view = initAndAutorelease(new ScrollView());
    if (view) view->setContentSize(viewSize);
    return view;
}

bool ScrollView::init() {
    container_ = Node::create();
    addChild(container_);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The size can be set before init has made the container. Passing the current inner size again
    // lets the container grow to fill a larger view, but a smaller view does not shrink it; either
    // way the scroll returns to the top-left.
    if (container_) setInnerContainerSize(container_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    container_->setContentSize(
        Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // With y up, the lowest position shows the top: a view 200 high over an inner height of 500
    // gives y = -300, which puts the container's top edge at -300 + 500 = 200, the view's top.
    container_->setPosition(Vec2(0, minPosition().y));
}

// Neither axis exceeds zero, even when the container is smaller than the view, so clamp passes
// std::clamp a lower bound that is not above its upper one.
Vec2 ScrollView::minPosition() const {
    const Size view = getContentSize();
    const Size inner = container_->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width),
                std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clamp(const Vec2& p) const {
    const Vec2 min = minPosition();
    return Vec2(std::clamp(p.x, min.x, 0.0f), std::clamp(p.y, min.y, 0.0f));
}

void ScrollView::moveContainer(const Vec2& position, float seconds) {
    // Stopped even for an immediate move; a running MoveTo would otherwise overwrite the new
    // position on its next step.
    container_->stopActionByTag(kScrollActionTag);
    if (seconds <= 0) {
        container_->setPosition(position);
        return;
    }
    Action* move = MoveTo::create(seconds, position);
    move->setTag(kScrollActionTag);
    container_->runAction(move);
}

void ScrollView::scrollToTop(float seconds) {
    moveContainer(Vec2(container_->getPositionX(), minPosition().y), seconds);
}

void ScrollView::scrollToBottom(float seconds) {
    moveContainer(Vec2(container_->getPositionX(), 0), seconds);
}

void ScrollView::scrollToLeft(float seconds) {
    moveContainer(Vec2(0, container_->getPositionY()), seconds);
}

void ScrollView::scrollToRight(float seconds) {
    moveContainer(Vec2(minPosition().x, container_->getPositionY()), seconds);
}

void ScrollView::onEnter() {
    Node::onEnter();
    // The listener outlives an exit without cleanup, so entering again must not register a second
    // one.
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        dragging_ = false;
        // A cancelled touch is not replayed as a tap. The container just glides back into range if
        // the drag had pulled it out.
        moveContainer(clamp(container_->getPosition()), kBounceBackSeconds);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener_.get(), kListenerPriority, this);
}

void ScrollView::cleanup() {
    Node::cleanup();
    listener_.reset();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // Refusing touches while replaying lets the tap reach the nodes beneath instead of coming back
    // here without end.
    if (replaying_ || !touchEnabled_ || !isRunning() || !isVisible()) return false;
    // A hidden ancestor hides this view too, although its own visible flag stays set.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(local)) return false;
    dragging_ = false;
    container_->stopActionByTag(kScrollActionTag);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    // Once dragging_ is set the distance is no longer tested, so moving back near the start does
    // not turn the drag into a tap.
    if (!dragging_ && touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold)
        return;
    dragging_ = true;
    // Both points are converted to the view's own space, where the container's position is
    // measured, so a scaled view still follows the finger. The delta covers the last move alone:
    // with moves to 6 and then 12 points, the container shifts by 6, not 12.
    const Vec2 from = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 to = convertToNodeSpace(touch->getLocation());
    Vec2 delta = to - from;
    if (direction_ == Direction::VERTICAL) delta.x = 0;
    if (direction_ == Direction::HORIZONTAL) delta.y = 0;
    const Vec2 next = container_->getPosition() + delta;
    container_->setPosition(bounce_ ? next : clamp(next));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (dragging_) {
        dragging_ = false;
        moveContainer(clamp(container_->getPosition()), bounce_ ? kBounceBackSeconds : 0);
        return;
    }
    // A tap: what lies under the scroll view gets it, the scroll view itself stays out.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The offset keeps the finger's number distinct: finger 2 is replayed as 1048578.
    const int id = kReplayTouchId + touch->getId();
    replaying_ = true;
    dispatcher->dispatchTouchBegan(id, touch->getLocation());
    dispatcher->dispatchTouchEnded(id, touch->getLocation());
    replaying_ = false;
}

void ScrollView::visit(render::Backend& backend, const AffineTransform& toWorld) {
    backend.pushClipRect(toWorld.apply(Rect(Vec2::ZERO, getContentSize())));
    backend.drawNodeAndChildren(this, toWorld);
    backend.popClipRect();
}

}  // namespace engine
