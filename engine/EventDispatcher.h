// EventDispatcher: delivers touches, keys and custom events to listeners in one fixed order:
//   1. fixed-priority listeners with a negative priority, lowest first;
//   2. listeners attached to a node, by the node's drawing order, the front-most first;
//   3. fixed-priority listeners with a positive priority, lowest first.
// Equal fixed priorities keep the order in which they were added.
//
// Promises:
// - A node-attached listener receives only while its node is running (paused by onExit, resumed
//   by onEnter) and is removed by the node's cleanup. A fixed-priority listener may name an owner
//   node and is then removed when that node is cleaned up or destroyed.
// - A touch's began goes through the listeners in order; a listener that claims it and swallows
//   stops it. Moved, ended and cancelled go only to the listeners that claimed the touch.
// - Custom events are delivered synchronously, in order; an event posted by a listener is
//   delivered completely before the outer one continues.
// - During a dispatch a removed listener receives nothing more, and an added one takes effect
//   after the dispatch.
// - While touches are disabled (a scene transition), touch events are dropped. Moved, ended and
//   cancelled for a finger that never began are ignored; a second began for a finger that is
//   down starts it over.
// - The drawing order is taken from the running scene at each dispatch; a node-attached listener
//   whose node is not in the running scene receives nothing.
// - The dispatcher retains its listeners and releases a removed one once no dispatch is using it.
// - A listener already added is not added again (logged). Bad arguments (no listener, no node,
//   fixed priority 0) are logged and ignored.
//
// Thread rules: main thread only.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0. owner, when given, removes the listener with its cleanup or
    // destruction.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority,
                                           Node* owner = nullptr);
    // Shorthand: a fixed-priority custom listener.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    // Every listener attached to node, and every fixed listener it owns.
    void removeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    void dispatchCustomEvent(const std::string& eventName, const std::string& data = "");
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    std::size_t listenerCount() const;

private:
    // Marks a dispatch in progress; the outermost one settles additions and removals on exit.
    struct Scope;
    using DrawingOrder = std::unordered_map<const Node*, unsigned>;

    bool registerListener(EventListener* listener);
    // The listeners of a type (and event name) that may receive now, in delivery order.
    std::vector<EventListener*> collect(EventListener::Type type, const std::string* eventName);
    static bool receives(const EventListener* listener);
    // Numbers the nodes below node in drawing order and records them in order.
    static void walkDrawingOrder(Node* node, unsigned& next, DrawingOrder& order);
    // No listener holds the finger any more: it has ended, or a new touch reuses its id.
    void releaseTouch(int id);
    void dispatchClaimedTouch(
        int id, const Vec2& location, bool ends,
        std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*handler);
    void dispatchKey(KeyCode key,
                     std::function<void(KeyCode, Event*)> EventListenerKeyboard::*handler);
    void settle();

    std::vector<RefPtr<EventListener>> listeners_;
    // Fingers that are down, by id, with where they are now.
    std::map<int, Touch> touches_;
    bool touchEnabled_ = true;
    int dispatchDepth_ = 0;
    unsigned nextOrder_ = 0;
};

}  // namespace engine
