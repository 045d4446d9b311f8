/*
 * Passes start, stop and scaled time to an inner action: at speed 2, a step of 0.1 s advances it
 * by 0.2 s. A null inner action is tolerated throughout.
 */
#include "engine/actions/Speed.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
    return autoreleased(new Speed(action, speed));
}

Speed* Speed::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, speed_);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void Speed::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (inner_) inner_->step(dt * speed_);
}

}  // namespace engine
