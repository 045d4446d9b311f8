/*
 * Checks when sounds report their end, with time made of Director ticks of 1/60 s instead of
 * waiting. The timing tests start a sound, attach a callback that appends its id to a shared list,
 * step frames, and look at the list before and after the expected end. The fixture sets the
 * backend and runs a scene first, and ends the audio engine before it destroys the Director.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "TempFolder.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioEngine::setBackend(std::make_unique<SilentAudioBackend>());
        Director::getInstance()->runWithScene(Scene::create());
    }
    void TearDown() override {
        // The record callback captures the fixture, so the engine is ended while the fixture still
        // lives.
        AudioEngine::end();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    void advance(float seconds) {
        // The half-frame margin keeps float rounding from adding or losing a tick: for 0.1 s the
        // limit is about 0.0917, so t goes from 0 to about 0.0833 and 6 ticks run.
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame)
            Director::getInstance()->tick(kFrame);
    }
    std::vector<int> finished;
    AudioEngine::FinishCallback record = [this](int id, const std::string&) {
        finished.push_back(id);
    };
};

TEST_F(AudioEngineTest, MissingFileFinishesAfterTheDefaultLengthOfFrameTime) {
    const int id = AudioEngine::play2d("sounds/not-shipped.mp3");
    AudioEngine::setFinishCallback(id, record);
    advance(AudioEngine::kDefaultLength - 0.1f);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(AudioEngine::isPlaying(id));
    advance(0.2f);
    EXPECT_EQ(finished, std::vector<int>{id});
    // Further frames would expose a second report for the same id.
    advance(2);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioEngineTest, AReadableFileIsTimedByItsOwnLength) {
    enginetest::TempFolder dir;
    // Half a second of 8-bit mono silence.
    constexpr int kRate = 8000;
    // Unsigned 8-bit samples are silent at their midpoint, 128. 4000 of them at 8000 per second
    // last 0.5 s.
    std::vector<Uint8> samples(kRate / 2, 128);
    const std::string path = dir / "half.wav";
    SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    auto le32 = [&](Uint32 v) { SDL_WriteLE32(out, v); };
    SDL_RWwrite(out, "RIFF", 1, 4);
    // The RIFF size counts the bytes after this field: 36 of headers plus 4000 of samples, so
    // 4036.
    le32(36 + static_cast<Uint32>(samples.size()));
    SDL_RWwrite(out, "WAVEfmt ", 1, 8);
    le32(16);
    SDL_WriteLE16(out, 1);
    SDL_WriteLE16(out, 1);
    le32(kRate);
    le32(kRate);
    SDL_WriteLE16(out, 1);
    SDL_WriteLE16(out, 8);
    SDL_RWwrite(out, "data", 1, 4);
    le32(static_cast<Uint32>(samples.size()));
    SDL_RWwrite(out, samples.data(), 1, samples.size());
    // Closing writes out anything still buffered, so it has to come before the first play.
    SDL_RWclose(out);

    // By its full path, and by the name the game gives, found in the search paths.
    FileUtils::getInstance()->setSearchPaths({dir.path()});
    for (const std::string& name : {path, std::string("half.wav")}) {
        SCOPED_TRACE(name);
        finished.clear();
        const int id = AudioEngine::play2d(name);
        AudioEngine::setFinishCallback(id, record);
        // 27 ticks fall short of the file's 30, and the 6 ticks below pass it.
        advance(0.45f);
        EXPECT_TRUE(finished.empty());
        advance(0.1f);
        EXPECT_EQ(finished, std::vector<int>{id});
    }
}

TEST_F(AudioEngineTest, StoppedOrLoopingSoundsNeverReportAFinish) {
    const int stopped = AudioEngine::play2d("a.mp3");
    const int looping = AudioEngine::play2d("b.mp3", true);
    const int stoppedByAll = AudioEngine::play2d("c.mp3");
    for (int id : {stopped, looping, stoppedByAll}) AudioEngine::setFinishCallback(id, record);
    advance(0.5f);
    AudioEngine::stop(stopped);
    advance(0.3f);
    EXPECT_TRUE(AudioEngine::isPlaying(looping));
    EXPECT_TRUE(AudioEngine::isPlaying(stoppedByAll));
    AudioEngine::stopAll();
    advance(3);
    EXPECT_TRUE(finished.empty());
}

TEST_F(AudioEngineTest, PauseAllHoldsTheTimingUntilResume) {
    const int id = AudioEngine::play2d("a.mp3");
    AudioEngine::setFinishCallback(id, record);
    advance(0.5f);
    AudioEngine::pauseAll();
    // Longer than the whole sound lasts, so a pause that let time run on would show as a finish.
    advance(2);
    EXPECT_TRUE(finished.empty());
    AudioEngine::resumeAll();
    // Only unpaused time counts: 0.5 + 0.45 s is still too short, and the next 0.1 s crosses the
    // end.
    advance(0.45f);
    EXPECT_TRUE(finished.empty());
    advance(0.1f);
    EXPECT_EQ(finished, std::vector<int>{id});
}

TEST_F(AudioEngineTest, PreloadAnswersInTheNextFrame) {
    std::vector<bool> answers;
    AudioEngine::preload("sounds/missing.mp3", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    Director::getInstance()->tick(kFrame);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
