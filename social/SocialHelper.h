// SocialHelper: the online-services singleton (social login, the cloud record, player lists).
// For now it holds the entries the rest of the game already calls: the cloud copy of a saved
// record, the upload of the player's new words, a challenger joining the added friends and the
// brain-power download (none of which sends anything yet: each request is counted or kept in
// memory, so that the desktop game and tests see what would have been sent), and the six host
// callbacks that belong to the online services, of which only a finished download and a received
// challenge do something: each announces itself on the event bus, so the avatars and the
// invitation lookup already react. The match-server client's caching of an opponent met online
// (the record, the picture and the recent-opponents list) does nothing yet either.
//
// Thread rules: main thread only; the host callbacks reach it on the main thread.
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

    void downloadBrainpowerPercentages();

    // Host callbacks.
    void handleDownloadTaskCompleted();
    void handleShowInvitationDialog();
    void handleFacebookConnect(const char* id, const char* name, const char* pictureUrl,
                               const char* email, const char* friendsJson);
    // Another player's record, as JSON text, for the player id uID.
    void handleSavePlayerData(const char* uID, const char* json);
    void handleRestoreUserData(const char* json);
    void handleReferenceNumberAssigned(const char* number);

    // Fetches a player's picture from url for the player id uID.
    void downloadAndSaveImage(const std::string& url, const std::string& uID);
    // Puts an opponent met online at the front of the recent opponents.
    void addToRecentList(const std::string& uID, const std::string& name);

private:
    SocialHelper() = default;

    int cloudSaveRequests_ = 0;
    int newWordUploads_ = 0;
    std::vector<std::string> addedFriends_;
};
