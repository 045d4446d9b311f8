// MixerAudioBackend: plays sounds through SDL2_mixer, each on a mixer channel. A file it cannot
// open (or no audio device at all) is declined, so AudioEngine times that sound silently.
//
// Thread rules: main thread only; the mixer's end-of-channel callback runs on the audio thread
// and only posts to the main-thread queue.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;

    bool isOpen() const { return open_; }
    bool play(int id, const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    float length(const std::string& path) override;
    bool preload(const std::string& path) override;

private:
    Mix_Chunk* chunk(const std::string& path);
    void channelFinished(int channel);

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, int> idByChannel_;
};

}  // namespace engine
