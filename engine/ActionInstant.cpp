/*
 * Actions that do their whole work in one update, whatever t is: call a function, remove the
 * target or place it. The last two use target_ unchecked, so they must be started before they are
 * updated.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> callback) {
    return autoreleased(new CallFunc(std::move(callback)));
}

// Copies the function object; pointers it captured still lead to the same objects.
CallFunc* CallFunc::clone() const {
    return create(callback_);
}

void CallFunc::update(float t) {
    if (!callback_) return;
    // Kept alive for the call: the callback may stop this action and so release it.
    const RefPtr<CallFunc> self(this);
    callback_();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

void RemoveSelf::update(float t) {
    target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}

Place* Place::clone() const {
    return create(position_);
}

void Place::update(float t) {
    target_->setPosition(position_);
}

}  // namespace engine
