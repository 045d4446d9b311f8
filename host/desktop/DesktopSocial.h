// DesktopSocial: the desktop host's answers to the game's social calls, as a phone's host gives
// them from its services, kept in files of the writable folder:
// - "desktop_cloud.json": the cloud record of each player, {player id: record text}. A restore
//   answers the record, or "{}" when there is none; each save keeps the record's
//   "messagingToken" (the host's, never the game's), and the save "{}" only refreshes it.
// - "desktop_players.json": other players' records, {player id: record object}, which the player
//   may edit: asked for by id they come back as the record's text, and the friend search finds
//   the first one whose "referenceNumber" is the number asked for. A reference number the game
//   assigns is recorded here, under the player's own id, before the game is told it.
// - "desktop_messaging_token": this device's push token (its first line); none when missing.
//
// Promises: a file that cannot be read is never overwritten: the call is noted and not answered.
// Every write replaces its file atomically. Player ids are members of the files, never paths.
// Thread rules: main thread only; answers go through JNIHelper's native entries.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DesktopSocial {
public:
    static constexpr const char* kCloudFile = "desktop_cloud.json";
    static constexpr const char* kPlayersFile = "desktop_players.json";
    static constexpr const char* kTokenFile = "desktop_messaging_token";

    // note records what the host did besides the game's call, like a call of the log.
    using Note = std::function<void(const std::string& what, const std::vector<std::string>&)>;

    // folder ends with "/".
    DesktopSocial(std::string folder, Note note);

    std::string messagingToken() const;
    void restoreUserData(const std::string& userId);
    void saveUserDataToCloud(const std::string& userId, const std::string& record);
    void getPlayerData(const std::string& userId);
    void searchFriend(const std::string& referenceNumber);
    void assignReferenceNumber(const std::string& userId, const std::string& number);

private:
    std::string path(const char* file) const { return folder_ + file; }

    std::string folder_;
    Note note_;
};
