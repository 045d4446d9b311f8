// Listeners registered with the EventDispatcher. Create them with their static create(), set the
// callbacks, then add them to the dispatcher, which retains them. A listener belongs to one
// dispatcher at a time; a disabled listener receives nothing but keeps its place.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;
    bool paused_ = false;
    bool pending_ = false;   // added during a dispatch: receives from the next dispatch on
    int fixedPriority_ = 0;  // 0: attached to sceneGraphNode_
    Node* sceneGraphNode_ = nullptr;
    Node* owner_ = nullptr;  // fixed-priority listeners: removed with this node
    unsigned addedOrder_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch: moved, ended and cancelled then come to this listener.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A claimed touch that swallows goes to no listener after this one.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimedTouches_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return eventName_; }

private:
    EventListenerCustom(std::string name, std::function<void(EventCustom*)> callback)
        : EventListener(Type::CUSTOM),
          eventName_(std::move(name)),
          callback_(std::move(callback)) {}
    friend class EventDispatcher;
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
