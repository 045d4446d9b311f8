// ScratchFolderTest: the fixture of the network and settings tests — Settings cleared before and
// after, the main-thread queue emptied, and a scratch folder of its own for files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/MainThreadQueue.h"
#include "engine/storage/Settings.h"
#include "tests/engine/TempFolder.h"

namespace enginetest {

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::getInstance().clear();
        engine::MainThreadQueue::getInstance().clear();
    }

    void TearDown() override {
        engine::MainThreadQueue::getInstance().clear();
        engine::Settings::getInstance().clear();
    }

    std::string file(const std::string& name) const { return temp_ / name; }
    std::filesystem::path folder() const { return temp_.path(); }

private:
    TempFolder temp_;
};

}  // namespace enginetest
