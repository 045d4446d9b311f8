#include "engine/scene/Action.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    const double duration = getDuration();
    double t = 1;
    if (elapsed_ < duration - kTimeEpsilon) t = elapsed_ / duration;
    // Marked before update so that an action stopped or restarted by its own update stays so.
    done_ = t >= 1;
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    done_ = true;
    update(1);
}

}  // namespace engine
