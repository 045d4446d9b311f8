#include "core/SoundPlayer.h"

#include <utility>

namespace {

class SilentSoundPlayer : public SoundPlayer {
public:
    int play2d(const std::string&, bool, float) override { return nextId_++; }
    void stop(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void end() override {}

private:
    int nextId_ = 0;
};

SilentSoundPlayer s_silent;
SoundPlayer* s_player = &s_silent;

}  // namespace

void SoundPlayer::setFinishCallback(int, std::function<void()> callback) {
    if (callback) callback();
}

SoundPlayer* SoundPlayer::get() {
    return s_player;
}

SoundPlayer* SoundPlayer::install(SoundPlayer* player) {
    SoundPlayer* previous = std::exchange(s_player, player ? player : &s_silent);
    return previous == &s_silent ? nullptr : previous;
}
