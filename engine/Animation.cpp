/*
 * Builds an animation from frames, a delay and a loop count; the catalogue route only resolves
 * names to frames and then goes through create(), so both routes share its limits on the
 * arguments.
 */
#include "engine/ui/Animation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops) {
    auto* animation = new Animation();
    animation->autorelease();
    // Null frames are dropped and do not count towards the duration: three pointers, one of them
    // null, at 0.5 with 2 loops give 0.5 * 2 * 2 = 2.
    for (SpriteFrame* frame : frames)
        if (frame) animation->frames_.emplace_back(frame);
    animation->delay_ = std::max(delayPerUnit, 0.0f);
    animation->loops_ = std::max(loops, 1u);
    return animation;
}

Animation* Animation::createFromCatalog(const std::string& name, unsigned loops) {
    MediaAnimation entry;
    if (!MediaCatalog::getInstance().animation(name, entry) || entry.frames.empty()) return nullptr;
    std::vector<SpriteFrame*> frames;
    for (const std::string& frame : entry.frames)
        frames.push_back(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    return create(frames, entry.delay, loops);
}

}  // namespace engine
