// A small fixture for tests of the game core and what sits on it: the shared harness (a fresh
// temporary writable folder, this folder's fixtures as assets, a fake wall clock, a seeded
// generator, and a teardown that leaves no engine state behind), links that record cloud saves,
// and no game state left behind either. Time moves only through advance(), in frames of 1/60 s,
// and the wall clock stands still meanwhile, so times the game stores are the start time.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLinks.h"
#include "core/SoundPlayer.h"
#include "core/VGame.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/harness/Harness.h"

namespace gametest {

inline constexpr float kFrame = 1.0f / 60;
// 2024-03-10 03:00:00 UTC.
inline constexpr std::int64_t kStartMs = 1710039600000;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Harness::Options options;
        options.assetPaths = {std::string(WG_TEST_FIXTURE_DIR)};
        options.clockStartMs = kStartMs;
        options.seed = 1;
        harness_.emplace(options);
        folder_ = harness_->writablePath();
        GameLinks links;
        links.saveUserDataToCloud = [this] { cloudSaves_.push_back(frames_); };
        GameLinks::install(std::move(links));
    }

    void TearDown() override {
        VGame::destroyInstance();
        harness_.reset();
        GameLinks::install({});
        SoundPlayer::install(nullptr);
        VGame::MULTIPLAYER_ON = false;
    }

    // A launch's initialisation of the game-wide state.
    VGame* startGame() {
        VGame* game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        return game;
    }

    // The process ends without a chance to write anything more, and starts again. A crash would
    // lose whatever is still pending, so nothing may be.
    VGame* crashAndRestart() {
        EXPECT_EQ(engine::UserDefault::getInstance()->pendingChanges(), 0u);
        EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduled(
            VGame::kSaveKey, VGame::getInstance()));
        VGame::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Director::destroyInstance();
        return startGame();
    }

    // The player leaves the game (VGame destroyed), and starts it again.
    VGame* quitAndRestart() {
        VGame::destroyInstance();
        engine::Director::destroyInstance();
        engine::UserDefault::destroyInstance();
        return startGame();
    }

    void tick() {
        engine::Director::getInstance()->tick(kFrame);
        ++frames_;
    }

    void advance(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) tick();
    }

    // Frame time since the fixture started, in seconds.
    double now() const { return frames_ * static_cast<double>(kFrame); }

    std::string path(const std::string& file) const { return folder_ + file; }
    bool exists(const std::string& file) const { return std::filesystem::exists(path(file)); }

    // Made in SetUp, so a derived fixture's SetUp finds it ready, and gone after TearDown.
    std::optional<engine::testing::Harness> harness_;
    std::string folder_;
    std::vector<long> cloudSaves_;  // the frame of each cloud save
    long frames_ = 0;
};

// Records what the game asks of the audio.
class RecordingSoundPlayer : public SoundPlayer {
public:
    RecordingSoundPlayer() { SoundPlayer::install(this); }
    ~RecordingSoundPlayer() override { SoundPlayer::install(nullptr); }

    int play2d(const std::string& path, bool, float) override {
        log.push_back("play " + path);
        return nextId++;
    }
    void stop(int id) override { log.push_back("stop " + std::to_string(id)); }
    void pauseAll() override { log.push_back("pauseAll"); }
    void resumeAll() override { log.push_back("resumeAll"); }
    void end() override { log.push_back("end"); }

    std::vector<std::string> log;
    int nextId = 100;
};

}  // namespace gametest
