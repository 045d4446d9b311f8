/*
 * Follows one touch at a time from start to end and reports the target it stayed with. A touch is
 * claimed only if it starts on a target inside the clip; otherwise it is left to later listeners.
 * Detaching drops the listener but keeps the targets, so a list can be attached again.
 */
#include "progression/ListRowTaps.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"

namespace {

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

ListRowTaps::ListRowTaps() = default;

ListRowTaps::~ListRowTaps() {
    // The listener's callbacks hold this object's address, so they must be unregistered before it
    // goes.
    detach();
}

void ListRowTaps::attach(engine::Node* clip, std::function<void(engine::Node*)> onTap) {
    detach();
    clip_ = clip;
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        selected_ =
            inClip(touch->getLocation()) ? targets_.hit(touch->getLocation(), false) : nullptr;
        return selected_ != nullptr;
    };
    listener_->onTouchEnded = [this, onTap = std::move(onTap)](engine::Touch* touch,
                                                               engine::Event*) {
        // The local reference keeps the node alive while onTap runs, even if onTap clears the
        // list.
        const engine::RefPtr<engine::Node> target = std::move(selected_);
        selected_ = nullptr;
        if (target && inClip(touch->getLocation()) &&
            ButtonList::contains(target.get(), touch->getLocation())) {
            onTap(target.get());
        }
    };
    listener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) { selected_ = nullptr; };
    dispatcher()->addEventListenerWithFixedPriority(listener_.get(), kTouchPriority);
}

void ListRowTaps::detach() {
    if (listener_) dispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
    selected_ = nullptr;
    clip_ = nullptr;
}

bool ListRowTaps::inClip(const engine::Vec2& point) const {
    return clip_ && ButtonList::contains(clip_.get(), point);
}
