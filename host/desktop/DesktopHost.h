// DesktopHost: the host application of the desktop game. It does locally what a phone's host does
// with services: every call is appended as one JSON line to "desktop_host.jsonl" in its folder
// (analytics, reminders and pushes among them), a rewarded video "plays" for a short wait on a
// thread of its own and then reports itself watched through the native entry, a full-screen ad
// reports itself shown at once, device facts come from the machine (the time from the engine's
// clock), and the cloud copy of a player's record is kept in "desktop_cloud.json" in its folder.
// Downloads go through the engine's Downloader; a finished one is reported through the native
// entry, a failed one only logged, since the game hears of finished downloads only. The social
// login answers from the profile "desktop_profile.json" in its folder, which the player may edit:
// its "id" (the player id the game will use, "fb" and then the login's own id) and "name", and
// optionally "picture" (an address), "email" and "friends" (the array the game expects of a login's
// friends). A missing profile is created with this machine's id and a default name.
//
// Promises: a cloud file or a profile that cannot be read is never overwritten (the call is
// dropped and logged), and each write of them replaces the file atomically.
// Thread rules: the HostApp methods belong to the main thread, and so do the download callbacks;
// the video thread only calls the native entry, which is safe from any thread. The destructor
// waits for videos still playing; downloads still running then end silently.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Downloader.h"
#include "host/TextCallHost.h"

class DesktopHost : public TextCallHost {
public:
    static constexpr int kPlatformCode = 3;
    static constexpr std::chrono::milliseconds kDefaultVideoWait{1500};
    static constexpr const char* kLogFile = "desktop_host.jsonl";
    static constexpr const char* kCloudFile = "desktop_cloud.json";
    static constexpr const char* kProfileFile = "desktop_profile.json";
    static constexpr const char* kDefaultPlayerName = "Desktop Player";

    // folder: where the log, the cloud file and the profile live (the game's writable folder); it
    // must exist.
    explicit DesktopHost(std::string folder,
                         std::chrono::milliseconds videoWait = kDefaultVideoWait);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Blocks until every video started so far has reported back.
    void waitForVideos();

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
    void connectFacebook(bool interactive) override;
    void downloadFile(const std::string& url, const std::string& target) override;

protected:
    void onCall(const std::string& method, const std::vector<std::string>& args) override;

private:
    std::string path(const char* file) const { return folder_ + file; }
    // The profile's text, written with defaults when there is none; false (logged) when it cannot
    // be had.
    bool profileText(std::string& text);

    std::string folder_;
    std::chrono::milliseconds videoWait_;
    std::vector<std::thread> videos_;
    engine::Downloader downloader_;
};
