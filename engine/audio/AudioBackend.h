// AudioBackend: what actually makes a sound for AudioEngine. A backend either plays a sound for
// real (and reports its end through AudioEngine::onPlaybackFinished on the main thread) or
// declines, and AudioEngine then times the sound silently on the frame clock.
//
// Thread rules: called on the main thread only.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // True when the sound now plays and its end will be reported; false to have it timed.
    virtual bool play(int id, const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Seconds; negative when the file cannot be read.
    virtual float length(const std::string& path) = 0;
    // True when the file is readable (and now cached, where the backend caches).
    virtual bool preload(const std::string& path) = 0;
};

}  // namespace engine
