#include "engine/audio/SilentAudioBackend.h"

#include <SDL.h>

#include "engine/storage/FileUtils.h"

namespace engine {

float SilentAudioBackend::length(const std::string& path) {
    // The name the game gives, looked up as every other asset is, not taken as a path.
    const std::string full =
        path.empty() ? "" : FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return -1;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(full.c_str(), &spec, &buffer, &bytes)) return -1;
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return -1;
    return static_cast<float>(bytes) / frameBytes / spec.freq;
}

bool SilentAudioBackend::preload(const std::string& path) {
    return !path.empty() && FileUtils::getInstance()->isFileExist(path);
}

}  // namespace engine
