/*
 * Decides which folder a run plays from. choose checks the value, makes the folder and only then
 * switches the writable path, so a failure leaves path and settings as they were. It must run
 * before GameStart::startEntry, which loads the settings from the writable path, and it remembers
 * the earlier path for userFolder.
 */
#include "app/start/PlayerFolder.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/start/GameStart.h"
#include "core/SettingKeys.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"

namespace fs = std::filesystem;

namespace {

// Set by choose(); main thread only.
std::string s_userFolder;

// Takes unsigned char because std::isalnum is undefined for negative values, which bytes of UTF-8
// text can be as plain char.
bool isNameCharacter(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
}

}  // namespace

std::string PlayerFolder::check(const std::string& player) {
    // A slash marks a folder, which is exempt from the name rules below.
    if (player.find('/') != std::string::npos) return "";
    if (player.empty() || player.size() > kMaxNameBytes || player == "." || player == "..") {
        return "a player's name of 1 to " + std::to_string(kMaxNameBytes) +
               " letters, digits, \"-\", \"_\" or \".\", or a folder (with a \"/\")";
    }
    for (const unsigned char c : player) {
        if (!isNameCharacter(c)) {
            return "a player's name of letters, digits, \"-\", \"_\" or \".\", or a folder "
                   "(with a \"/\")";
        }
    }
    return "";
}

bool PlayerFolder::choose(const std::string& player, std::string& error) {
    if (player.empty()) return true;
    error = check(player);
    if (!error.empty()) return false;
    auto* files = engine::FileUtils::getInstance();
    const std::string userFolder = files->getWritablePath();
    std::error_code failure;
    const fs::path folder = player.find('/') != std::string::npos
                                ? fs::absolute(player, failure)
                                : fs::path(userFolder) / kPlayersFolder / player;
    // A folder that already exists is no failure, so a player can return to it.
    if (!failure) fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot make the player's folder " + folder.string() + ": " + failure.message();
        return false;
    }
    files->setWritablePath(folder.string());
    s_userFolder = userFolder;

    engine::Settings& settings = engine::Settings::getInstance();
    // Set before a file is loaded, so a settings file can still override it.
    settings.set(settingkeys::MATCH_SERVER_FOLDER, userFolder);
    const char* named = std::getenv(GameStart::kSettingsVariable);
    const fs::path userSettings = fs::path(userFolder) / GameStart::kSettingsFile;
    // A variable that is set but empty counts as unset.
    if ((!named || !*named) && fs::is_regular_file(userSettings, failure)) {
        settings.loadFile(userSettings.string());
    }
    return true;
}

std::string PlayerFolder::userFolder() {
    return s_userFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath()
                                : s_userFolder;
}
