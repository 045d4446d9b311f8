/*
 * Loads another player's saved record into a LocalPlayer and writes its fields out as a JSON
 * profile. find() checks the name, resolves the folder, reads the record and takes the messaging
 * token from a DesktopHost set on that folder. cache() names its file after the id, so it needs an
 * object that find() has filled.
 */
#include "app/play/LocalPlayer.h"

#include <filesystem>
#include <system_error>

#include "app/start/PlayerFolder.h"
#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/base/Value.h"
#include "engine/storage/FileUtils.h"
#include "host/desktop/DesktopHost.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProfileExtension = ".json";

// Only numeric values are converted. Anything else counts as 0, so a score saved as the text "12"
// reads as 0.
int intOf(const engine::ValueMap& map, const char* key) {
    const engine::Value& value = engine::valueForKey(map, key);
    switch (value.getType()) {
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::INT64:
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            return value.asInt();
        default:
            return 0;
    }
}

}  // namespace

bool LocalPlayer::find(const std::string& player, const std::string& userFolder, LocalPlayer& out,
                       std::string& error) {
    error = PlayerFolder::check(player);
    if (!error.empty()) return false;
    std::error_code failure;
    // A slash marks a directory, which is made absolute; a bare name such as "ann" becomes a
    // folder below the players folder.
    const fs::path folder = player.find('/') != std::string::npos
                                ? fs::absolute(player, failure)
                                : fs::path(userFolder) / PlayerFolder::kPlayersFolder / player;
    const fs::path record = folder / VGame::kUserDataFile;
    // The error from fs::absolute is tested first because is_regular_file reuses and overwrites
    // the same error code.
    if (failure || !fs::is_regular_file(record, failure)) {
        error = "no player has played from " + folder.string() + " yet";
        return false;
    }
    const engine::ValueMap user =
        engine::FileUtils::getInstance()->getValueMapFromFile(record.string());
    out.folder = folder.string();
    out.id = engine::valueForKey(user, keys::USER_ID).asString();
    if (out.id.empty()) {
        error = "the player of " + folder.string() + " has no id yet";
        return false;
    }
    out.name = engine::valueForKey(user, keys::USER_NAME).asString();
    out.xp = intOf(user, keys::USER_XP);
    out.wins = intOf(user, keys::USER_WINS);
    out.losses = intOf(user, keys::USER_LOSSES);
    out.messagingToken = DesktopHost(out.folder).pushToken();
    return true;
}

bool LocalPlayer::cache() const {
    // The id becomes part of the path below, so an id that is no plain file name is refused before
    // anything is written.
    if (!FileNameCheck::isPlainFileName(id)) return false;
    // The members of an opponent's record as the game caches it after meeting them online.
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("xp");
    w.Int(xp);
    w.Key("wins");
    w.Int(wins);
    w.Key("losses");
    w.Int(losses);
    w.Key("storyIndex");
    // LocalPlayer carries no value for this member, nor for the next two, so they are written as
    // 0.
    w.Int(0);
    w.Key("newWords");
    w.Int(0);
    w.Key("icon");
    w.Int(0);
    w.Key("messagingToken");
    w.String(messagingToken.c_str(), static_cast<rapidjson::SizeType>(messagingToken.size()));
    w.Key("name");
    w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    w.EndObject();
    auto* files = engine::FileUtils::getInstance();
    return files->writeStringToFile(out.GetString(),
                                    files->getWritablePath() + id + kProfileExtension);
}
