// ScratchFolderTest: the fixture of the network and settings tests — Settings cleared before and
// after, the main-thread queue emptied, and a scratch folder of its own for files.
#pragma once

#include "engine/MainThreadQueue.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

namespace enginetest {

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::getInstance().clear();
        engine::MainThreadQueue::instance().clear();
        static std::atomic<int> counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("wg-net-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override {
        engine::MainThreadQueue::instance().clear();
        engine::Settings::getInstance().clear();
        std::filesystem::remove_all(folder_);
    }

    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace enginetest
