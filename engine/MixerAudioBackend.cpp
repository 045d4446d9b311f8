/*
 * Links AudioEngine's sound ids to mixer channels: play records the id under the channel it got,
 * and the end of that channel comes back through the main-thread queue to channelFinished, which
 * reports the id to AudioEngine. Decoded chunks are cached by path until destruction and shared by
 * play, length and preload. Without a device, chunk() yields null, and those three decline through
 * it.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkBytes = 1024;
constexpr int kMixChannels = 32;
constexpr float kMixMax = MIX_MAX_VOLUME;
// The mixer's callback carries no user pointer, so posted reports find the backend here. It is
// null after destruction, which turns late reports into no-ops.
MixerAudioBackend* current = nullptr;

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkBytes) != 0) {
        log("MixerAudioBackend: no audio device (%s); sounds are timed silently", Mix_GetError());
        return;
    }
    open_ = true;
    current = this;
    Mix_AllocateChannels(kMixChannels);
    // SDL_mixer does not allow its functions to be called from this callback, and channelFinished
    // calls Mix_Playing, so the work has to be deferred.
    Mix_ChannelFinished([](int channel) {
        performInMainThread([channel] {
            if (current) current->channelFinished(channel);
        });
    });
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    // Unhooked first because halting fires the callback for playing channels. The halt must
    // precede freeing the chunks, which the mixer would otherwise still be reading.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    current = nullptr;
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    if (!open_) return nullptr;
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    // Failures are not cached, so a file that could not be loaded is tried again on the next
    // request.
    if (c) chunks_[path] = c;
    return c;
}

bool MixerAudioBackend::play(int id, const std::string& path, bool loop, float volume) {
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    // Channel -1 asks for any free one; when all 32 are busy the call fails and the sound is
    // declined. A loop count of -1 repeats forever, 0 plays once.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return false;
    // A sound that ended on this channel without its report arriving yet ends now.
    if (auto it = idByChannel_.find(channel); it != idByChannel_.end())
        AudioEngine::onPlaybackFinished(it->second);
    idByChannel_[channel] = id;
    // Set on each play because a channel keeps the volume of its previous sound. A volume of 0.5
    // becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMixMax)));
    return true;
}

void MixerAudioBackend::stop(int id) {
    for (auto it = idByChannel_.begin(); it != idByChannel_.end(); ++it) {
        if (it->second != id) continue;
        const int channel = it->first;
        // With the id gone, the report caused by the halt finds nothing in channelFinished, so a
        // stopped sound is not announced as finished.
        idByChannel_.erase(it);
        Mix_HaltChannel(channel);
        return;
    }
}

void MixerAudioBackend::channelFinished(int channel) {
    auto it = idByChannel_.find(channel);
    // A report can arrive after its channel was reused. If sound 7 ended on channel 3 and play
    // gave that channel to sound 8, play has already reported 7, and the late report must not end
    // 8 while it is playing.
    if (it == idByChannel_.end() || Mix_Playing(channel)) return;
    const int id = it->second;
    idByChannel_.erase(it);
    AudioEngine::onPlaybackFinished(id);
}

void MixerAudioBackend::pauseAll() {
    if (open_) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAll() {
    if (open_) Mix_Resume(-1);
}

float MixerAudioBackend::length(const std::string& path) {
    Mix_Chunk* c = chunk(path);
    if (!c) return -1;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Chunks are converted to the device's format on loading, so alen is divided by that format's
    // frame size. With 16-bit stereo at 44100 Hz a frame is 4 bytes, and 352800 bytes last 2
    // seconds.
    Mix_QuerySpec(&frequency, &format, &channels);
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    return frameBytes > 0 && frequency > 0 ? static_cast<float>(c->alen) / frameBytes / frequency
                                           : -1;
}

bool MixerAudioBackend::preload(const std::string& path) {
    return chunk(path) != nullptr;
}

}  // namespace engine
