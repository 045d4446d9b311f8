// A player folder of its own: the writable folder moves there, and what belongs to the user's
// folder (the local match server's folder, the user's settings) is still found.
#include "app/start/PlayerFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/start/GameStart.h"
#include "core/SettingKeys.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "tests/engine/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs PlayerFolder::choose() against a temporary folder standing in for the user's, and checks
// the writable path, the loaded settings and the error text. These live in process-wide state: the
// FileUtils and Settings singletons and one environment variable. SetUp() therefore points the
// path at the temporary folder and unsets the variable, and TearDown() restores both and clears
// the settings, so that one test's choice does not reach the next.
class PlayerFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_->setWritablePath(user_.path());
        const char* named = std::getenv(GameStart::kSettingsVariable);
        // Copied before unsetenv(), which may invalidate the pointer that getenv() returned.
        if (named) savedVariable_ = named;
        unsetenv(GameStart::kSettingsVariable);
    }
    void TearDown() override {
        files_->setWritablePath(before_);
        engine::Settings::getInstance().clear();
        if (!savedVariable_.empty())
            setenv(GameStart::kSettingsVariable, savedVariable_.c_str(), 1);
    }

    engine::FileUtils* files_ = engine::FileUtils::getInstance();
    // Read while the fixture is constructed, before SetUp() redirects the path. files_ must stay
    // declared above it, since members are initialised in that order.
    const std::string before_ = files_->getWritablePath();
    std::string savedVariable_;
    enginetest::TempFolder user_;
};

TEST_F(PlayerFolderTest, ANameIsAFolderInPlayersAndTheUsersFolderStaysTheServersAndSettings) {
    std::ofstream(user_ / GameStart::kSettingsFile) << R"({"match": {"host": "example.org:9000"}})";
    std::string error;
    ASSERT_TRUE(PlayerFolder::choose("ann", error)) << error;
    const std::string folder = user_ / "players/ann/";
    EXPECT_EQ(files_->getWritablePath(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(PlayerFolder::userFolder(), user_.path());
    auto& settings = engine::Settings::getInstance();
    EXPECT_EQ(settings.getString(settingkeys::MATCH_SERVER_FOLDER), user_.path());
    // The test loads no settings itself, so this value shows that choose() read the file in the
    // user's folder; the player's folder was given none.
    EXPECT_EQ(settings.getString(settingkeys::MATCH_HOST), "example.org:9000");
}

TEST_F(PlayerFolderTest, AFolderIsTakenAsItIsAndTheSettingsFileNamedByTheVariableAlone) {
    std::ofstream(user_ / GameStart::kSettingsFile) << R"({"match": {"host": "user:1"}})";
    setenv(GameStart::kSettingsVariable, (user_ / "other.json").c_str(), 1);
    enginetest::TempFolder elsewhere;
    std::string error;
    ASSERT_TRUE(PlayerFolder::choose(elsewhere / "bo", error)) << error;
    unsetenv(GameStart::kSettingsVariable);
    EXPECT_EQ(files_->getWritablePath(), elsewhere / "bo/");
    EXPECT_TRUE(fs::is_directory(elsewhere / "bo"));
    // other.json was never written, so the empty host shows that user:1 from the user's own file
    // was not taken as a fallback.
    EXPECT_EQ(engine::Settings::getInstance().getString(settingkeys::MATCH_HOST), "");
}

TEST_F(PlayerFolderTest, NoPlayerKeepsTheUsersFolderAndABadNameChangesNothing) {
    std::string error;
    EXPECT_TRUE(PlayerFolder::choose("", error));
    EXPECT_EQ(files_->getWritablePath(), user_.path());
    for (const std::string& bad :
         std::vector<std::string>{"..", ".", "a b", "ann\\bo", std::string(65, 'a')}) {
        EXPECT_FALSE(PlayerFolder::choose(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(files_->getWritablePath(), user_.path()) << bad;
    }
    // Settings outlive a test, so this also rests on TearDown() having cleared the key that
    // another test's choose() filled.
    EXPECT_EQ(engine::Settings::getInstance().getString(settingkeys::MATCH_SERVER_FOLDER), "");
}

}  // namespace
