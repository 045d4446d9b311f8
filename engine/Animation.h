// Animation: the frames of a sprite animation with the delay of each and a loop count, built from
// frames or from a name of the media catalogue's animations (frames through the sprite-frame
// cache, so missing frames show their placeholders).
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    // nullptr (logged) when the catalogue has no such animation or it has no frames.
    static Animation* createFromCatalog(const std::string& name, unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    float getDuration() const { return delay_ * frames_.size() * loops_; }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

}  // namespace engine
