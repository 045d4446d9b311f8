// AudioEngine: the game's sound effects. play2d returns an id for the sound; a finish callback per
// id fires once when a sound that does not loop has ended, and never after stop(id), stopAll()
// or end(). pauseAll and resumeAll pause and resume every sound, timing included.
//
// Backends: SDL2_mixer (the desktop game) and silent (tests and machines without sound). A sound
// the backend does not play (silent backend, missing or unreadable file) is timed on the frame
// clock: its length when the file can be read, else kDefaultLength, so its finish callback still
// fires when the game expects it. Without a backend installed the silent one is used.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float kDefaultLength = 1;
    using FinishCallback = std::function<void(int id, const std::string& path)>;

    AudioEngine() = delete;

    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static int play2d(const std::string& path, bool loop = false, float volume = 1);
    static void stop(int id);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();
    static void setFinishCallback(int id, FinishCallback callback);
    // The callback runs on the main thread in the next frame with whether the file is readable.
    static void preload(const std::string& path, std::function<void(bool)> callback = nullptr);
    static bool isPlaying(int id);
    // Stops everything and drops the backend (the next call installs the silent one).
    static void end();

    // For backends: the sound with this id has ended by itself.
    static void onPlaybackFinished(int id);
};

}  // namespace engine
