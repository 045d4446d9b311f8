// Speed: runs an interval action faster or slower (speed 2 halves its time). The speed may change
// while it runs. Speed is not itself timed, so it runs on a node directly, not inside a Sequence.
//
// Thread rules: main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"

namespace engine {

class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    Speed* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return !inner_ || inner_->isDone(); }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    Speed(ActionInterval* action, float speed) : inner_(action), speed_(speed) {}

    RefPtr<ActionInterval> inner_;
    float speed_;
};

}  // namespace engine
