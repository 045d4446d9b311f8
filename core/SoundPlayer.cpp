#include "core/SoundPlayer.h"

#include <map>
#include <utility>

#include "engine/audio/AudioEngine.h"

namespace {

// The engine's audio engine, whichever backend it has (SDL2_mixer on a desktop, the silent
// frame-timed one headless).
class EngineSoundPlayer : public SoundPlayer {
public:
    int play2d(const std::string& path, bool loop, float volume) override {
        return engine::AudioEngine::play2d(path, loop, volume);
    }
    void stop(int id) override {
        // The engine drops a stopped sound's callback; for the game it has ended all the same.
        engine::AudioEngine::stop(id);
        finished(id);
    }
    void setFinishCallback(int id, std::function<void()> callback) override {
        if (!callback) {
            callbacks_.erase(id);
            engine::AudioEngine::setFinishCallback(id, nullptr);
            return;
        }
        callbacks_[id] = std::move(callback);
        engine::AudioEngine::setFinishCallback(
            id, [this](int ended, const std::string&) { finished(ended); });
    }
    void pauseAll() override { engine::AudioEngine::pauseAll(); }
    void resumeAll() override { engine::AudioEngine::resumeAll(); }
    void end() override {
        callbacks_.clear();
        engine::AudioEngine::end();
    }

private:
    void finished(int id) {
        const auto it = callbacks_.find(id);
        if (it == callbacks_.end()) return;
        const std::function<void()> callback = std::move(it->second);
        callbacks_.erase(it);
        callback();
    }

    std::map<int, std::function<void()>> callbacks_;
};

EngineSoundPlayer s_engine;
SoundPlayer* s_player = &s_engine;

}  // namespace

void SoundPlayer::setFinishCallback(int, std::function<void()> callback) {
    if (callback) callback();
}

SoundPlayer* SoundPlayer::get() {
    return s_player;
}

SoundPlayer* SoundPlayer::install(SoundPlayer* player) {
    SoundPlayer* previous = std::exchange(s_player, player ? player : &s_engine);
    return previous == &s_engine ? nullptr : previous;
}
