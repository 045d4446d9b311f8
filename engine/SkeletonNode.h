// SkeletonNode: a skeletal animation by its skeleton and atlas files. The runtime here is a
// stand-in: it draws the skeleton's placeholder from the media catalogue (size, shape, label)
// and times the animations by the lengths the catalogue gives (its default duration, 1 s unless
// set, for names it does not list).
//
// Promises: each track plays one animation. A non-looping animation calls the completion
// listener once, when its length of frame time has passed while the node runs, and then leaves
// its track empty; a looping one calls it at the end of every loop. Replacing or clearing a
// track's animation cancels its pending completion.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class SkeletonNode : public Sprite {
public:
    using CompleteListener = std::function<void(int track, const std::string& animation)>;

    static SkeletonNode* createWithFile(const std::string& skeletonFile,
                                        const std::string& atlasFile, float scale = 1);

    // False (and nothing changes) for a negative track.
    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTrack(int track);
    void clearTracks();
    // "" when the track is empty.
    std::string getCurrentAnimation(int track) const;
    float getAnimationDuration(const std::string& name) const;
    void setCompleteListener(CompleteListener listener) { listener_ = std::move(listener); }
    const std::string& getSkeletonFile() const { return skeletonFile_; }

private:
    SkeletonNode() = default;
    static std::string timerKey(int track);

    std::string skeletonFile_;
    std::map<int, std::string> tracks_;
    CompleteListener listener_;
};

}  // namespace engine
