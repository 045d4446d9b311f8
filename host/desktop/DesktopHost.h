// DesktopHost: the host application of the desktop game. It does locally what a phone's host does
// with services: every call is appended as one JSON line to "desktop_host.jsonl" in its folder
// (analytics, reminders and pushes among them), a rewarded video "plays" for a short wait on a
// thread of its own and then reports itself watched through the native entry, a full-screen ad
// reports itself shown at once, device facts come from the machine (the time from the engine's
// clock), and the cloud copy of a player's record is kept in "desktop_cloud.json" in its folder.
//
// Promises: a cloud file that cannot be read is never overwritten (the save is dropped and
// logged), and each write of it replaces the file atomically.
// Thread rules: the HostApp methods belong to the main thread; the video thread only calls the
// native entry, which is safe from any thread. The destructor waits for videos still playing.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/TextCallHost.h"

class DesktopHost : public TextCallHost {
public:
    static constexpr int kPlatformCode = 3;
    static constexpr std::chrono::milliseconds kDefaultVideoWait{1500};
    static constexpr const char* kLogFile = "desktop_host.jsonl";
    static constexpr const char* kCloudFile = "desktop_cloud.json";

    // folder: where the log and the cloud file live (the game's writable folder); it must exist.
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

protected:
    void onCall(const std::string& method, const std::vector<std::string>& args) override;

private:
    std::string path(const char* file) const { return folder_ + file; }

    std::string folder_;
    std::chrono::milliseconds videoWait_;
    std::vector<std::thread> videos_;
};
