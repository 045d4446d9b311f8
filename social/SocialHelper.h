// SocialHelper: the online-services singleton (social login, the cloud record, player lists,
// cached profiles of other players). For now it holds only the entries that other parts of the
// game already call, and none of them sends, stores or fetches anything yet: the game core's
// cloud copy of a saved record, the word engine's upload of the player's new words, and the
// match-server client's caching of an opponent met online (the record, the picture and the
// recent-opponents list).
//
// Thread rules: main thread only.
#pragma once

#include <string>

class SocialHelper {
public:
    static SocialHelper* getInstance();

    SocialHelper(const SocialHelper&) = delete;
    SocialHelper& operator=(const SocialHelper&) = delete;

    void saveUserDataToCloud();
    void uploadNewWordsToServer();

    // Another player's record, as JSON text, for the player id uID.
    static void handleSavePlayerData(const char* uID, const char* json);
    // Fetches a player's picture from url for the player id uID.
    static void downloadAndSaveImage(const std::string& url, const std::string& uID);
    // Puts an opponent met online at the front of the recent opponents.
    static void addToRecentList(const std::string& uID, const std::string& name);

private:
    SocialHelper() = default;
};
