// SoundPlayer: the sound effects the game core starts and stops, behind a small interface so that
// tests can record what the game plays. Unless something else is installed, the player is the
// engine's AudioEngine.
//
// Promises: get() never returns null. Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Returns the id of the started sound.
    virtual int play2d(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    // Runs callback once when the sound with this id has ended: by itself, or stopped by stop(id)
    // (a sound stopped when the game goes to the background has ended too, or whoever waits for
    // it would wait for ever). nullptr forgets an earlier one. A player that cannot tell when a
    // sound ends reports it ended at once.
    virtual void setFinishCallback(int id, std::function<void()> callback);
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Shuts the audio down at the end of the process.
    virtual void end() = 0;

    static SoundPlayer* get();
    // Does not take ownership; returns the player installed before. nullptr puts back the engine's
    // audio engine.
    static SoundPlayer* install(SoundPlayer* player);
};
