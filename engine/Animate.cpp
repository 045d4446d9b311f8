/*
 * Plays an animation by turning progress into a frame index over all loops. A target that is not a
 * Sprite, or an empty frame list, is left alone.
 */
#include "engine/ui/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return animation ? autoreleased(new Animate(animation)) : nullptr;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration()), animation_(animation) {}

Animate* Animate::clone() const {
    return create(animation_.get());
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const std::size_t total = frames.size() * animation_->getLoops();
    // With 4 frames and 2 loops, t = 0.6 gives step 4, frame 0 of the second loop. At t = 1 the
    // step equals total, so it is capped to stay on the last frame.
    const auto step = static_cast<std::size_t>(std::floor(std::clamp(t, 0.0f, 1.0f) * total));
    const std::size_t index = std::min(step, total - 1) % frames.size();
    if (sprite->getSpriteFrame() != frames[index].get())
        sprite->setSpriteFrame(frames[index].get());
}

}  // namespace engine
