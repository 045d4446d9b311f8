/*
 * Plays named animations on numbered tracks by timing them, with no pose computed. Each occupied
 * track has an entry in tracks_ and a timer whose key is built from the track number. setAnimation
 * clears both before starting anew, and the timer's callback reports completion to the listener.
 */
#include "engine/ui/SkeletonNode.h"

#include "engine/ui/MediaCatalog.h"
#include "engine/ui/Placeholder.h"

namespace engine {

namespace {

const std::string kTrackTimerPrefix = "skeleton-track-";

}  // namespace

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile,
                                           const std::string& atlasFile, float scale) {
    auto* node = initAndAutorelease(new SkeletonNode());
    node->skeletonFile_ = skeletonFile;
    node->setTexture(
        Placeholder::draw(MediaCatalog::getInstance().skeleton(skeletonFile), skeletonFile));
    node->setScale(scale);
    return node;
}

std::string SkeletonNode::timerKey(int track) {
    return kTrackTimerPrefix + std::to_string(track);
}

float SkeletonNode::getAnimationDuration(const std::string& name) const {
    const MediaEntry& entry = MediaCatalog::getInstance().skeleton(skeletonFile_);
    auto it = entry.animations.find(name);
    return it == entry.animations.end() ? entry.defaultDuration : it->second;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    if (track < 0) return false;
    // Needed before scheduling: the Scheduler ignores a new timer while one with the same key and
    // target is live, so the old animation's timing would remain.
    clearTrack(track);
    tracks_[track] = name;
    const float duration = getAnimationDuration(name);
    auto complete = [this, track, name, loop](float) {
        // The track is emptied before the listener is called, so a listener that starts the next
        // animation on this track does not have it erased afterwards.
        if (!loop) {
            unschedule(timerKey(track));
            tracks_.erase(track);
        }
        if (listener_) listener_(track, name);
    };
    if (loop)
        schedule(complete, duration, timerKey(track));
    else
        scheduleOnce(complete, duration, timerKey(track));
    return true;
}

void SkeletonNode::clearTrack(int track) {
    unschedule(timerKey(track));
    tracks_.erase(track);
}

// Takes the first track each time, since clearTrack erases the entry and would invalidate an
// iterator held across the call.
void SkeletonNode::clearTracks() {
    while (!tracks_.empty()) clearTrack(tracks_.begin()->first);
}

std::string SkeletonNode::getCurrentAnimation(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? std::string() : it->second;
}

}  // namespace engine
