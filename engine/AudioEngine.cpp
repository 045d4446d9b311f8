/*
 * Gives each sound an id and tracks it in one shared map until it ends or is stopped. The backend
 * is asked first; a sound it declines is timed by the scheduler instead. Both ways of ending by
 * itself lead to onPlaybackFinished, which removes the entry and calls the callback, while stop()
 * removes the entry without calling it.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

struct Sound {
    std::string path;
    // True when the backend declined the sound; stop() uses it to choose between the timer and the
    // backend.
    bool timed = false;
    AudioEngine::FinishCallback callback;
};

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Sound> sounds;
    int nextId = 0;
    bool paused = false;
};

State& state() {
    static State s;
    return s;
}

// The scheduler target of every timed sound, so pausing it pauses them all.
const void* timerTarget() {
    return &state();
}

AudioBackend& backend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<SilentAudioBackend>();
    return *s.backend;
}

std::string timerKey(int id) {
    return "audio-" + std::to_string(id);
}

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

}  // namespace

// The sounds are stopped first, while the backend that plays them is still the installed one.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
    stopAll();
    state().backend = std::move(newBackend);
}

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    State& s = state();
    // Ids count up from 0 and are not reset by end(), so an old id does not come to mean a newer
    // sound.
    const int id = s.nextId++;
    Sound sound;
    sound.path = path;
    sound.timed = !backend().play(id, path, loop, volume);
    s.sounds[id] = std::move(sound);
    if (s.sounds[id].timed) {
        const float length = backend().length(path);
        const float seconds = length > 0 ? length : kDefaultLength;
        // A looping timed sound never ends by itself; it only needs to exist until stopped.
        if (!loop)
            scheduler()->scheduleOnce([id](float) { onPlaybackFinished(id); }, timerTarget(),
                                      seconds, timerKey(id), s.paused);
    }
    return id;
}

// The entry leaves the map before the callback runs, so the callback may play or stop sounds
// freely and isPlaying(id) is already false. An id that is no longer in the map is ignored.
void AudioEngine::onPlaybackFinished(int id) {
    State& s = state();
    auto it = s.sounds.find(id);
    if (it == s.sounds.end()) return;
    Sound sound = std::move(it->second);
    s.sounds.erase(it);
    if (sound.callback) sound.callback(id, sound.path);
}

void AudioEngine::stop(int id) {
    State& s = state();
    auto it = s.sounds.find(id);
    if (it == s.sounds.end()) return;
    if (it->second.timed)
        scheduler()->unschedule(timerKey(id), timerTarget());
    else
        backend().stop(id);
    s.sounds.erase(it);
}

void AudioEngine::stopAll() {
    while (!state().sounds.empty()) stop(state().sounds.begin()->first);
}

void AudioEngine::pauseAll() {
    // Remembered as well as applied, because a timed sound started during the pause must have its
    // timer scheduled as paused.
    state().paused = true;
    scheduler()->pauseTarget(timerTarget());
    backend().pauseAll();
}

void AudioEngine::resumeAll() {
    state().paused = false;
    scheduler()->resumeTarget(timerTarget());
    backend().resumeAll();
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    auto it = state().sounds.find(id);
    if (it != state().sounds.end()) it->second.callback = std::move(callback);
}

void AudioEngine::preload(const std::string& path, std::function<void(bool)> callback) {
    // The file is tried at once; only the answer waits for the main thread queue, so the callback
    // does not run inside preload().
    const bool ok = backend().preload(path);
    if (callback) performInMainThread([callback, ok] { callback(ok); });
}

bool AudioEngine::isPlaying(int id) {
    return state().sounds.contains(id);
}

void AudioEngine::end() {
    stopAll();
    state().backend.reset();
    state().paused = false;
}

}  // namespace engine
