/*
 * Keeps at most one dispatcher listener for its owner and hands the user data of each event it
 * hears to the callback as a name.
 */
#include "core/BusListener.h"

#include "core/EventNames.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"

void BusListener::attach(engine::Node* node, std::function<void(const std::string&)> onName) {
    // Overwriting listener_ without this would lose the handle needed to remove the earlier
    // listener.
    detach();
    listener_ = engine::EventListenerCustom::create(
        events::QMT_CUSTOM_EVENT,
        [onName = std::move(onName)](engine::EventCustom* event) { onName(event->getUserData()); });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), node);
}

BusListener::BusListener() = default;
BusListener::~BusListener() = default;

void BusListener::detach() {
    if (!listener_) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
}
