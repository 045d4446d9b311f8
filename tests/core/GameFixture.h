// A small fixture for tests of the game core and what sits on it: a fresh temporary writable
// folder, a fake wall clock, a seeded generator, links that record cloud saves, and a teardown
// that leaves no engine or game state behind. Time moves only through advance(), in frames of
// 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameLinks.h"
#include "core/SoundPlayer.h"
#include "core/VGame.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"

namespace gametest {

inline constexpr float kFrame = 1.0f / 60;
// 2024-03-10 03:00:00 UTC.
inline constexpr std::int64_t kStartMs = 1710039600000;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (auto& c : name) {
            if (c == '/') c = '_';
        }
        folder_ = std::string(WG_TEST_BINARY_DIR) + "/writable/" + name + "/";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(folder_);
        files->setSearchPaths({std::string(WG_TEST_FIXTURE_DIR)});
        files->setSearchResolutionsOrder({});
        engine::Clock::setFake(kStartMs);
        engine::seedRandom(1);
        GameLinks links;
        links.saveUserDataToCloud = [this] { cloudSaves_.push_back(frames_); };
        GameLinks::install(std::move(links));
    }

    void TearDown() override {
        VGame::destroyInstance();
        engine::Director::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::AutoreleasePool::instance().drain();
        engine::MainThreadQueue::instance().clear();
        engine::Clock::clearFake();
        GameLinks::install({});
        SoundPlayer::install(nullptr);
        VGame::MULTIPLAYER_ON = false;
        std::filesystem::remove_all(folder_);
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
