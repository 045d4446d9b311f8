// SocialHelper: the online-services singleton. It turns the host's social-login result into the
// player's account (player id, name, picture, friends list), keeps the cloud record (built for the
// host's cloud storage and merged back when the host restores it), asks the player-id service for
// the player's reference number, keeps the three player lists and other players' cached profiles
// and pictures, tells each friend once that the player started playing (through the match host's
// "/push"), keeps the player's words in step with the player-data service and downloads the
// brain-power thresholds.
//
// Promises:
// - Every service address is a setting (kPlayerIdUrlKey, kPlayerIdCredentialKey,
//   kPlayerDataUrlKey); with one missing the requests it would serve are not made, which the log
//   says once per process. The credential never reaches the log.
// - Nothing from outside becomes part of a path unless it is a plain file name, and a cached
//   profile is written only for a player id of a logged-in kind, so no record can replace one of
//   the game's own files. Pictures come only from http and https addresses.
// - A reference number is stored only as the host confirms one the service handed out; a failed
//   request leaves the player without one until the next restore asks again, and one request at
//   a time is under way.
// - The sync index "nwu_index" moves on only after the service took the words; a retrieve keeps
//   the words that stood only in the local file and refreshes a live word engine's list.
// - A friend counts as notified only once the match host accepted the started-playing push.
// - Saved files that cannot be read (the player lists, "new_words.json") are moved aside, never
//   written over.
//
// Thread rules: main thread only; the host callbacks, HTTP replies and download results reach it
// there. Lives until the process ends (tests end it with destroyInstance; replies to a destroyed
// instance are dropped).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "rapidjson/fwd.h"

namespace engine {
class Downloader;
class HttpResponse;
}  // namespace engine

class SocialHelper {
public:
    // Settings.
    static constexpr const char* kPlayerIdUrlKey = "playerId.url";
    static constexpr const char* kPlayerIdCredentialKey = "playerId.credential";
    static constexpr const char* kPlayerDataUrlKey = "playerData.url";

    // Files in the writable folder.
    static constexpr const char* kFriendsFile = "v2_friends.plist";
    static constexpr const char* kRecentsFile = "v2_recents.plist";
    static constexpr const char* kFriendsAddedFile = "v2_friends_added.plist";
    static constexpr const char* kThresholdsFile = "brainpower.json";
    static constexpr const char* kAvatarsFolder = "avatars/";

    // Paths on the services.
    static constexpr const char* kUserIdPath = "/userID";
    static constexpr const char* kWordListPath = "/glyphspar/index.php";
    static constexpr const char* kThresholdsPath = "/glyphspar/brainpower/main.php";
    static constexpr const char* kPushPath = "/push";

    static constexpr int kMaxRecents = 14;

    static SocialHelper* s_SocialHelper;
    // Whether the cloud record was asked for / the word list fetched in this process.
    static bool s_RestoreRequested;
    static bool s_NewWordsFetched;

    static SocialHelper* getInstance();
    static void destroyInstance();

    SocialHelper(const SocialHelper&) = delete;
    SocialHelper& operator=(const SocialHelper&) = delete;
    virtual ~SocialHelper();

    // The cloud record.
    void saveUserDataToCloud();
    // The record text the cloud save hands the host.
    std::string cloudRecordText() const;

    // Reference numbers. Nine or more characters, and not "000000000".
    static bool isAssignedReferenceNumber(const std::string& number);
    void assignReferenceNumber();
    void onUserIDRequestCompleted(const engine::HttpResponse& response,
                                  const std::string& playerId);

    // Player lists and profiles.
    void addToRecentList(const std::string& uID, const std::string& name);
    void addToFriendsList(const std::string& uID, const std::string& name);
    // The entries of a list file in the writable folder; empty when it is missing or unreadable.
    static engine::ValueVector readPlayerList(const std::string& file);
    // Another player's cached profile, the record last saved for that id; false when the id is no
    // plain file name or the file is missing or holds no JSON object.
    static bool readCachedProfile(const std::string& uID, rapidjson::Document& profile);
    void downloadAndSaveImage(const std::string& url, const std::string& uID);
    void sendStartedPlayingPush(const std::string& token);

    // The player-data service.
    void fetchNewWordsFromServer();
    void onHttpPOSTCompleted(const engine::HttpResponse& response);
    void createNewWordsToServer();
    void uploadNewWordsToServer();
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

    // What tests and the desktop game count: every cloud-save request, every word upload asked
    // for (made or not), and the friends added in this process as "uID/name", oldest first.
    int getCloudSaveRequests() const { return cloudSaveRequests_; }
    int getNewWordUploads() const { return newWordUploads_; }
    const std::vector<std::string>& getAddedFriends() const { return addedFriends_; }

private:
    SocialHelper();

    // The service's base address without a trailing "/"; "" (logged once) when not set.
    std::string serviceUrl(const char* key, bool& logged, const char* what) const;
    void mergeRecord(const rapidjson::Value& record);
    void applyRetrievedWords(const std::vector<std::string>& serviceWords);
    void syncNewWords();
    void onUpdateCompleted(const engine::HttpResponse& response, int from, int to);
    void sendPush(const std::string& token, const std::string& uID);
    static void addToList(const std::string& file, const std::string& uID, const std::string& name,
                          std::size_t cap);
    static bool writePlayerList(const std::string& file, const engine::ValueVector& list);

    engine::Downloader* downloader_ = nullptr;
    // Tells replies meant for an instance that is gone from those for this one.
    int generation_ = 0;
    bool userIdRequestInFlight_ = false;
    bool updateInFlight_ = false;
    bool updateAgain_ = false;
    std::set<std::string> pushesInFlight_;
    mutable bool playerIdUnsetLogged_ = false;
    mutable bool playerDataUnsetLogged_ = false;

    int cloudSaveRequests_ = 0;
    int newWordUploads_ = 0;
    std::vector<std::string> addedFriends_;
};
