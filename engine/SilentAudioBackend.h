// SilentAudioBackend: plays nothing; every sound is timed on the frame clock by AudioEngine. WAV
// files give their real length; other files, and missing ones, the engine's default length.
//
// Thread rules: main thread only.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    bool play(int id, const std::string& path, bool loop, float volume) override { return false; }
    void stop(int id) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    float length(const std::string& path) override;
    bool preload(const std::string& path) override;
};

}  // namespace engine
