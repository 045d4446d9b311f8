// DesktopHost: the host application of the desktop game. It does locally what a phone's host does
// with services: every call is appended as one JSON line to "desktop_host.jsonl" in its folder
// (analytics, reminders and pushes among them), a rewarded video "plays" for a short wait on a
// thread of its own and then reports itself watched through the native entry, a full-screen ad
// reports itself shown at once, device facts come from the machine (the time from the engine's
// clock), and the social calls (the cloud record, other players' records, the friend search, the
// reference number and the push token) are answered from files in its folder (DesktopSocial).
// Downloads go through the engine's Downloader; a finished one is reported through the native
// entry, a failed one only logged, since the game hears of finished downloads only. The social
// login answers from the profile "desktop_profile.json" in its folder, which the player may edit:
// its "id" (the player id the game will use, "fb" and then the login's own id) and "name", and
// optionally "picture" (an address), "email" and "friends" (the array the game expects of a login's
// friends). A missing profile is created with this machine's id and a default name.
//
// The device id is this machine's id with a mark of the host's folder, so that each player folder
// on one machine is an installation of its own (its own client id at the match server, its own
// guest player). Pushes arrive once listenForPushes() has named the delivery folder of a match
// server on this machine (DesktopPushChannel): from then on the host has a messaging token, an
// invitation sent to it becomes the pending invitation and is announced through the native entry
// of a received challenge, and a push file that does not parse is logged once ("pushUnreadable").
// Without it the host has no token, as a desktop has no push-messaging service.
//
// What a phone's services push to the game on their own, the desktop host takes from the person
// running it: the remote configuration and the game parameters from JSON files (by default
// "desktop_remote_config.json" and "desktop_game_parameters.json" in its folder), a deep link and
// the consent prompt from the command line. Each reaches the game through its native entry, when
// the program says so.
//
// Promises: a cloud file or a profile that cannot be read is never overwritten (the call is
// dropped and logged), and each write of them replaces the file atomically.
// Thread rules: the HostApp methods belong to the main thread, and so do the download callbacks;
// the video thread and the push thread only call native entries, which are safe from any thread,
// and the log, which takes a lock. The destructor stops listening and waits for videos still
// playing; downloads still running then end silently.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Downloader.h"
#include "host/TextCallHost.h"
#include "host/desktop/DesktopPushChannel.h"
#include "host/desktop/DesktopSocial.h"

class DesktopHost : public TextCallHost {
public:
    static constexpr int kPlatformCode = 3;
    static constexpr std::chrono::milliseconds kDefaultVideoWait{1500};
    static constexpr const char* kLogFile = "desktop_host.jsonl";
    static constexpr const char* kCloudFile = DesktopSocial::kCloudFile;
    static constexpr const char* kProfileFile = "desktop_profile.json";
    static constexpr const char* kDefaultPlayerName = "Desktop Player";
    static constexpr const char* kRemoteConfigFile = "desktop_remote_config.json";
    static constexpr const char* kGameParametersFile = "desktop_game_parameters.json";
    // The name the game parameters arrive under.
    static constexpr const char* kGameParametersName = "desktop";
    static constexpr std::chrono::milliseconds kDefaultPushPoll{200};

    // folder: where the log, the cloud file and the profile live (the game's writable folder); it
    // must exist.
    explicit DesktopHost(std::string folder,
                         std::chrono::milliseconds videoWait = kDefaultVideoWait);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Blocks until every video started so far has reported back.
    void waitForVideos();

    // The file's text as the remote configuration or the game parameters; file "" means the
    // default file in the host's folder. A missing default file sends nothing; a file named but
    // unreadable sends nothing and is logged. True when something was sent.
    bool sendRemoteConfig(const std::string& file);
    bool sendGameParameters(const std::string& file);
    void openDeepLink(const std::string& link);
    void promptConsent();

    // The messaging token of this host's folder, which getMessagingToken() answers once the host
    // listens for pushes.
    std::string pushToken();
    // Takes the pushes for this host from pushFolder, looking every poll interval; a second call
    // changes nothing.
    void listenForPushes(const std::string& pushFolder,
                         std::chrono::milliseconds poll = kDefaultPushPoll);

    int getPlatform() override;
    std::string getUUID() override;
    std::string getMessagingToken() override;
    std::string getCountryCode() override;
    std::string getTimeStamp() override;
    std::string getPendingMPInvitation() override;
    bool isRewardVideoAvailable() override;
    void showRewardVideo(const std::string& placement) override;
    void showFullscreenAd(const std::string& placement) override;
    void restoreUserData(const std::string& userId) override;
    void saveUserDataToCloud(const std::string& userId, const std::string& record) override;
    void getPlayerData(const std::string& userId) override;
    void searchFriend(const std::string& referenceNumber) override;
    void assignReferenceNumber(const std::string& userId, const std::string& number) override;
    void connectFacebook(bool interactive) override;
    void downloadFile(const std::string& url, const std::string& target) override;

protected:
    void onCall(const std::string& method, const std::vector<std::string>& args) override;

private:
    std::string path(const char* file) const { return folder_ + file; }
    // The profile's text, written with defaults when there is none; false (logged) when it cannot
    // be had.
    bool profileText(std::string& text);
    // The text of file, or of the default file when file is "".
    bool messageText(const std::string& file, const char* defaultFile, std::string& text);

    void listen(std::chrono::milliseconds poll);
    void stopListening();

    std::string folder_;
    std::chrono::milliseconds videoWait_;
    std::vector<std::thread> videos_;
    engine::Downloader downloader_;
    std::mutex logMutex_;
    std::unique_ptr<DesktopPushChannel> pushes_;
    std::thread pushThread_;
    std::mutex pushMutex_;
    std::condition_variable pushWake_;
    bool stopping_ = false;
    DesktopSocial social_;
};
