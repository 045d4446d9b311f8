// ScrollView: a window onto a larger inner container, scrolled by dragging. What lies outside the
// view is clipped. A touch that begins inside the view belongs to the scroll view until it has
// moved more than a small distance: a touch released before that is a tap and is passed on, as a
// fresh touch, to whatever lies under it (a button on the container, say); a touch that moves
// further drags the container and reaches nothing else.
//
// Promises: the container's position stays within its scroll range (inner size minus view size,
// per scrolling axis) except while a bounce-enabled drag pulls past an edge, which springs back
// when released. A new container starts scrolled to its top-left.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView : public Node {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    // Moves this far (design points) turn a tap into a drag.
    static constexpr float kDragThreshold = 10;

    static ScrollView* create(const Size& viewSize);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    Node* getInnerContainer() const { return container_; }
    // At least the view size on each axis; keeps the top-left of the content in view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return container_->getContentSize(); }
    void setContentSize(const Size& size) override;
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    // seconds 0: at once.
    void scrollToTop(float seconds = 0);
    void scrollToBottom(float seconds = 0);
    void scrollToLeft(float seconds = 0);
    void scrollToRight(float seconds = 0);
    bool isDragging() const { return dragging_; }

    bool init() override;
    void onEnter() override;
    // The listener goes with the cleanup; entering again makes a new one.
    void cleanup() override;
    void visit(render::Backend& backend, const AffineTransform& toWorld) override;

private:
    ScrollView() = default;
    Vec2 clamp(const Vec2& position) const;
    Vec2 minPosition() const;
    void moveContainer(const Vec2& position, float seconds);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);

    Node* container_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool replaying_ = false;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
