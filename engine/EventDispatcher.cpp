/*
 * Delivers touches, keys and named events to registered listeners in priority order. Each dispatch
 * opens a Scope, collects the matching listeners into a sorted list, and asks receives() again
 * before each call, since an earlier callback may have removed or disabled the next one. While any
 * dispatch runs, no listener leaves the list: removals only set a flag and additions are pending,
 * until settle() applies both at the end of the outermost Scope. A touch is offered in order when
 * it begins; its later phases go only to listeners that claimed it.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// Marks a dispatch as running for as long as it exists. Callbacks may dispatch again, so the depth
// is counted and only the outermost scope settles the list.
struct EventDispatcher::Scope {
    explicit Scope(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {
        ++dispatcher_.dispatchDepth_;
    }
    ~Scope() {
        if (--dispatcher_.dispatchDepth_ == 0) dispatcher_.settle();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    EventDispatcher& dispatcher_;
};

EventDispatcher::~EventDispatcher() {
    for (const RefPtr<EventListener>& listener : listeners_) listener->registered_ = false;
    // Released outside the list: a listener's callbacks may hold nodes whose destructors call
    // back into the dispatcher.
    const std::vector<RefPtr<EventListener>> released = std::move(listeners_);
    // Emptied explicitly, because a moved-from vector has no guaranteed content and destructors
    // may call in again while `released` is let go.
    listeners_.clear();
}

// --- Registration

bool EventDispatcher::registerListener(EventListener* listener) {
    if (!listener) {
        log("EventDispatcher: no listener to add");
        return false;
    }
    if (listener->registered_ && !listener->removed_) {
        log("EventDispatcher: the listener is already added");
        return false;
    }
    // A listener removed during the current dispatch is still in the list, and comes back.
    if (!listener->registered_) listeners_.emplace_back(listener);
    // Everything from an earlier registration is reset, so a returning listener starts unpaused,
    // without a node, owner or claimed touches, and behind listeners of equal rank.
    listener->registered_ = true;
    listener->removed_ = false;
    listener->paused_ = false;
    // Added during a dispatch, the listener is left out by collect() until the outermost dispatch
    // is over.
    listener->pending_ = dispatchDepth_ > 0;
    listener->fixedPriority_ = 0;
    listener->sceneGraphNode_ = nullptr;
    listener->owner_ = nullptr;
    listener->addedOrder_ = nextOrder_++;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->claimedTouches_.clear();
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: a scene-graph listener needs a node");
        return;
    }
    if (registerListener(listener)) listener->sceneGraphNode_ = node;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority,
                                                        Node* owner) {
    // Zero is how the rest of the class recognises a scene-graph listener, so it cannot be a fixed
    // priority.
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (!registerListener(listener)) return;
    listener->fixedPriority_ = priority;
    // The owner plays no part in order or delivery; it only lets removeEventListenersForTarget()
    // find the listener.
    listener->owner_ = owner;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places it after negative priorities and scene-graph listeners; listeners added
    // this way run in the order they were added.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // The flag takes effect at once through receives(), even for a listener already collected.
    // Outside a dispatch, settle() may destroy the listener here if the list held the last
    // reference.
    listener->removed_ = true;
    settle();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->sceneGraphNode_ == node || listener->owner_ == node) {
            listener->removed_ = true;
        }
    }
    settle();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() == EventListener::Type::CUSTOM &&
            static_cast<const EventListenerCustom*>(listener.get())->getEventName() == eventName) {
            listener->removed_ = true;
        }
    }
    settle();
}

void EventDispatcher::removeAllEventListeners() {
    for (const RefPtr<EventListener>& listener : listeners_) listener->removed_ = true;
    settle();
}

// Matches scene-graph listeners only: one with a fixed priority keeps receiving even when this
// node owns it, although removal by target does include it.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->sceneGraphNode_ == node) listener->paused_ = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->sceneGraphNode_ == node) listener->paused_ = false;
    }
}

// Counts listeners that are paused or still pending, but not those waiting to be taken out.
std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(),
                      [](const RefPtr<EventListener>& listener) { return !listener->removed_; }));
}

void EventDispatcher::settle() {
    // A dispatch further up the stack holds raw pointers into this list, so nothing may be
    // released yet.
    if (dispatchDepth_ > 0) return;
    std::vector<RefPtr<EventListener>> released;
    // The stable partition moves removed listeners to the end and keeps the others in their order.
    auto kept = std::stable_partition(
        listeners_.begin(), listeners_.end(),
        [](const RefPtr<EventListener>& listener) { return !listener->removed_; });
    std::move(kept, listeners_.end(), std::back_inserter(released));
    listeners_.erase(kept, listeners_.end());
    for (const RefPtr<EventListener>& listener : listeners_) listener->pending_ = false;
    // Cleared only now that the listener is out of the list; registerListener() relies on this
    // flag to decide whether to insert it again.
    for (const RefPtr<EventListener>& listener : released) listener->registered_ = false;
    // `released` lets go of the listeners here, with the list already consistent.
}

// --- Order

void EventDispatcher::walkDrawingOrder(Node* node, unsigned& next, DrawingOrder& order) {
    const std::vector<Node*> children = node->sortedChildren();
    auto child = children.begin();
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) {
        walkDrawingOrder(*child, next, order);
    }
    node->setOrderOfArrival(next);
    order[node] = next++;
    for (; child != children.end(); ++child) walkDrawingOrder(*child, next, order);
}

// Builds the delivery order for one event type, sorted by band, then by rank, then by time of
// adding. Priorities -5 and -1 come first in that order, then the scene-graph nodes from front to
// back, then 1 and 3. The event name is compared only when one is given, which is valid for custom
// listeners alone because of the cast.
std::vector<EventListener*> EventDispatcher::collect(EventListener::Type type,
                                                     const std::string* eventName) {
    struct Candidate {
        EventListener* listener;
        int band;  // 0: negative fixed, 1: scene graph, 2: positive fixed
        long rank;
        unsigned added;
    };
    std::vector<Candidate> candidates;
    DrawingOrder order;
    bool walked = false;
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() != type || listener->removed_ || listener->pending_) continue;
        if (eventName &&
            static_cast<const EventListenerCustom*>(listener.get())->getEventName() != *eventName) {
            continue;
        }
        if (listener->fixedPriority_ != 0) {
            const int band = listener->fixedPriority_ < 0 ? 0 : 2;
            candidates.push_back(
                {listener.get(), band, listener->fixedPriority_, listener->addedOrder_});
            continue;
        }
        // The tree is walked at most once per call, and not at all when no scene-graph listener
        // matches.
        if (!walked) {
            walked = true;
            Scene* scene = Director::getInstance()->getRunningScene();
            unsigned next = 0;
            if (scene) walkDrawingOrder(scene, next, order);
        }
        const auto found = order.find(listener->sceneGraphNode_);
        // A node outside the running scene has no place in the order, so its listeners get
        // nothing.
        if (found == order.end()) continue;
        // Front-most first: the node drawn last comes first.
        candidates.push_back(
            {listener.get(), 1, -static_cast<long>(found->second), listener->addedOrder_});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.band, a.rank, a.added) < std::tie(b.band, b.rank, b.added);
    });
    std::vector<EventListener*> ordered;
    ordered.reserve(candidates.size());
    for (const Candidate& candidate : candidates) ordered.push_back(candidate.listener);
    return ordered;
}

// Asked just before each call, since the answer can change during a dispatch. Pausing and the
// node's running state matter only to scene-graph listeners; a fixed listener has no node to ask.
bool EventDispatcher::receives(const EventListener* listener) {
    if (listener->removed_ || !listener->isEnabled()) return false;
    if (listener->fixedPriority_ != 0) return true;
    return !listener->paused_ && listener->sceneGraphNode_->isRunning();
}

// --- Dispatch. The listener lists are built before delivery and hold raw pointers: the
// dispatcher keeps every listener alive until the outermost dispatch is over.

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, const std::string& data) {
    // Opened before collecting, so that the pointers in the list stay valid throughout the loop.
    const Scope scope(*this);
    EventCustom event(eventName, data);
    for (EventListener* listener : collect(EventListener::Type::CUSTOM, &eventName)) {
        if (!receives(listener)) continue;
        const auto* custom = static_cast<EventListenerCustom*>(listener);
        if (custom->callback_) custom->callback_(&event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (!touchEnabled_) return;
    const Scope scope(*this);
    // Drops claims left over from an earlier touch with the same id, for instance one whose end
    // arrived while touches were disabled.
    releaseTouch(id);
    touches_.insert_or_assign(id, Touch(id, location));
    // Listeners get a separate copy, so a nested dispatch that changes touches_ cannot invalidate
    // it.
    Touch touch(id, location);
    Event event(Event::Type::TOUCH);
    for (EventListener* listener : collect(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr)) {
        if (!receives(listener)) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(listener);
        const bool claimed = one->onTouchBegan && one->onTouchBegan(&touch, &event);
        // A listener removed by its own callback gets no claim, even if it returned true.
        if (claimed && !one->removed_) one->claimedTouches_.push_back(id);
        // Swallowing needs a claim: a swallowing listener that returns false lets the touch go on
        // to the next one.
        if (event.isStopped() || (claimed && one->swallow_)) break;
    }
}

void EventDispatcher::releaseTouch(int id) {
    for (const RefPtr<EventListener>& listener : listeners_) {
        if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
        std::erase(static_cast<EventListenerTouchOneByOne*>(listener.get())->claimedTouches_, id);
    }
}

// Shared by the moved, ended and cancelled phases, which differ only in the handler and in whether
// the touch ends. A finger without a recorded start is ignored.
void EventDispatcher::dispatchClaimedTouch(
    int id, const Vec2& location, bool ends,
    std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*handler) {
    if (!touchEnabled_) return;
    const auto down = touches_.find(id);
    if (down == touches_.end()) return;
    // Moves the stored touch first, so the delta covers the step since the last event: from (10,
    // 10) to (13, 10) it is (3, 0).
    down->second.moveTo(location);
    // The listeners get their own copy: a nested dispatch may end this finger meanwhile.
    Touch touch = down->second;
    if (ends) touches_.erase(down);
    const Scope scope(*this);
    // Claimants are gathered before any claim is released, and keep the priority order of
    // collect().
    std::vector<EventListenerTouchOneByOne*> claimants;
    for (EventListener* listener : collect(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr)) {
        auto* one = static_cast<EventListenerTouchOneByOne*>(listener);
        if (std::ranges::find(one->claimedTouches_, id) != one->claimedTouches_.end()) {
            claimants.push_back(one);
        }
    }
    // Claims go before the handlers run, so if a handler starts a new touch with this id, the
    // claims made for it survive.
    if (ends) releaseTouch(id);
    Event event(Event::Type::TOUCH);
    for (EventListenerTouchOneByOne* one : claimants) {
        // A claimant that is paused or disabled by now misses this phase; when the touch ends, its
        // claim is gone all the same.
        if (!receives(one)) continue;
        if (one->*handler) (one->*handler)(&touch, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    dispatchClaimedTouch(id, location, false, &EventListenerTouchOneByOne::onTouchMoved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    dispatchClaimedTouch(id, location, true, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchClaimedTouch(id, location, true, &EventListenerTouchOneByOne::onTouchCancelled);
}

// Keys have no claims: each press or release is offered afresh to the keyboard listeners until one
// stops it, so a release can reach a listener that did not get the press.
void EventDispatcher::dispatchKey(
    KeyCode key, std::function<void(KeyCode, Event*)> EventListenerKeyboard::*handler) {
    const Scope scope(*this);
    Event event(Event::Type::KEYBOARD);
    for (EventListener* listener : collect(EventListener::Type::KEYBOARD, nullptr)) {
        if (!receives(listener)) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        if (keyboard->*handler) (keyboard->*handler)(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyReleased);
}

}  // namespace engine
