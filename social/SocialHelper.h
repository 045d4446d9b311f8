// SocialHelper: the online-services singleton (social login, the cloud record, player lists).
// For now it holds only the entries the game calls: the cloud copy of a saved record (from the
// game core), the upload of the player's new words (from the word engine, after saving them) and
// a challenger joining the added friends (from a screen's pending invitation). None of them sends
// or stores anything yet; each request is counted or kept in memory, so that the desktop game and
// tests see what would have been sent.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

class SocialHelper {
public:
    static SocialHelper* getInstance();

    SocialHelper(const SocialHelper&) = delete;
    SocialHelper& operator=(const SocialHelper&) = delete;

    void saveUserDataToCloud();
    void uploadNewWordsToServer();
    void addToFriendsList(const std::string& uID, const std::string& name);

    int getCloudSaveRequests() const { return cloudSaveRequests_; }
    int getNewWordUploads() const { return newWordUploads_; }
    // "uID/name" of each friend added, oldest first.
    const std::vector<std::string>& getAddedFriends() const { return addedFriends_; }

private:
    SocialHelper() = default;

    int cloudSaveRequests_ = 0;
    int newWordUploads_ = 0;
    std::vector<std::string> addedFriends_;
};
