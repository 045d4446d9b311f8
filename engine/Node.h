// Node: the element of the scene graph. It has a transform (position, anchor, scale, rotation),
// a content size, visibility, opacity and colour, a local z-order, a tag and a name, and owns its
// children (retained). A node is "running" between onEnter and onExit, that is while it is part of
// the running scene; only then do its actions step, its timers fire and its listeners receive.
//
// Drawing and dispatch order: children sorted by local z-order, then by the order they were added;
// children with a negative z-order are drawn before their parent, the others after it.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Touch;

namespace render {
class Backend;
}

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Transform.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // 0..1 of the content size; (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // When set, the node is positioned by its bottom-left corner whatever its anchor (layers and
    // scenes); the anchor still centres scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Appearance.
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the cascaded opacity of the parents that cascade.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Identity.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Tree. addChild retains the child and, when this node is running, enters it.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Exits the child when running, cleans it up when asked, and releases it through the
    // autorelease pool, so a node removed by its own callback or action lives until the frame ends.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // In the order they were added; sortedChildren() gives the drawing order.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::vector<Node*> sortedChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Position among all nodes of the tree in drawing order (larger is drawn later, so in front).
    // Valid after the dispatcher or the backend has walked the tree; used to order touches.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

    // Lifecycle. Overrides call the base first (onExit and cleanup: last is fine too).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions, timers and listeners, then its children's.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Space conversion. World space is the running scene's space (design points).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The content rectangle in the parent's space, axis-aligned.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // Actions: run while the node is running, stop on cleanup.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers with this node as their target (see Scheduler): they fire only while the node is
    // running and are removed by cleanup.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // Drawing: the backend calls draw for every visible node in drawing order with the node's
    // node-to-world transform. Plain nodes draw nothing.
    virtual void draw(render::Backend& backend, const AffineTransform& toWorld) {}
    // The backend's entry for each visible node: draws the node and its children in drawing
    // order. Nodes that change how their children are drawn (clipping) override it.
    virtual void visit(render::Backend& backend, const AffineTransform& toWorld);

protected:
    Node();
    // The create() pattern: a node whose init() fails is deleted and nullptr returned; otherwise
    // the node is autoreleased.
    template <class T>
    static T* initAndAutorelease(T* node) {
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    // Takes the visible size and is positioned by its corner, as full-screen nodes are.
    void coverVisibleArea();
    void setOrderOfArrival(unsigned order) { orderOfArrival_ = order; }
    friend class EventDispatcher;
    friend class render::Backend;

private:
    void insertChild(Node* child, int localZOrder);
    // Exits (when running) and optionally cleans up the child, then lets it go; the caller takes
    // it out of children_.
    void detachChild(Node* child, bool cleanup);
    // Calls fn on every child present when the call starts and still a child when its turn comes.
    template <class Fn>
    void forEachChild(Fn fn);
    Vec2 anchorInPoints() const;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;
    int localZOrder_ = 0;
    unsigned addedOrder_ = 0;
    unsigned nextChildOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
};

}  // namespace engine
