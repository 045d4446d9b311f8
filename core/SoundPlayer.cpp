/*
 * Routes the game's sound calls through one static pointer to the current player; it starts at a
 * static wrapper around the engine's AudioEngine and install swaps it, so a pointer kept from get
 * can go out of date.
 */
#include "core/SoundPlayer.h"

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
    void stop(int id) override { engine::AudioEngine::stop(id); }
    void setFinishCallback(int id, std::function<void()> callback) override {
        if (!callback) {
            engine::AudioEngine::setFinishCallback(id, nullptr);
            return;
        }
        // The id and path the engine reports are dropped; an empty callback is handled above
        // because calling it here would throw.
        engine::AudioEngine::setFinishCallback(
            id, [callback = std::move(callback)](int, const std::string&) { callback(); });
    }
    void pauseAll() override { engine::AudioEngine::pauseAll(); }
    void resumeAll() override { engine::AudioEngine::resumeAll(); }
    void end() override { engine::AudioEngine::end(); }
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
    // The engine's own player is reported as nullptr, so passing the result back to install
    // restores the earlier state in either case.
    return previous == &s_engine ? nullptr : previous;
}
