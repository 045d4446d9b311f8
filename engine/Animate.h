// Animate: the action that plays an Animation on a sprite, showing each frame for its delay;
// it lasts the animation's duration and ends on the last frame. On a node that is not a sprite
// it only takes its time.
//
// Thread rules: main thread only.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/ui/Animation.h"

namespace engine {

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* animation);

    RefPtr<Animation> animation_;
};

}  // namespace engine
