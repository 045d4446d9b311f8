// HostApp: the host application as the game sees it. One method per static method of JNIHelper
// that the game calls; JNIHelper forwards every call to the one installed HostApp. The desktop
// host and the recording test host implement it.
//
// Promises: none of its own; each implementation says what it does with the calls. Answers that
// come later (a watched video, a restored record) go back through JNIHelper's native entries.
// Thread rules: the game calls every method on the main thread; an implementation may answer
// from any thread through the native entries.
#pragma once

#include <string>

class HostApp {
public:
    virtual ~HostApp() = default;

    virtual int getPlatform() = 0;
    virtual std::string getUUID() = 0;
    virtual std::string getMessagingToken() = 0;
    virtual std::string getCountryCode() = 0;
    virtual std::string getTimeStamp() = 0;
    virtual std::string getPendingMPInvitation() = 0;
    virtual bool isRewardVideoAvailable() = 0;
    virtual void showRewardVideo(const std::string& placement) = 0;
    virtual void showFullscreenAd(const std::string& placement) = 0;

    virtual void trackEvent(const std::string& name, const std::string& body) = 0;
    virtual void trackEventDDNA(const std::string& name, const std::string& body) = 0;
    virtual void trackFirebaseEvent(const std::string& name, const std::string& body) = 0;
    virtual void engagementWithDecisionPoint(const std::string& decisionPoint,
                                             const std::string& body) = 0;

    virtual void connectFacebook(bool interactive) = 0;
    virtual void inviteFriends() = 0;
    virtual void shareApp(int type) = 0;
    virtual void rateApp() = 0;
    virtual void sendFeedback(const std::string& userId, const std::string& appVersion,
                              const std::string& level, const std::string& referenceNumber) = 0;
    virtual void notifyWord(const std::string& word) = 0;
    virtual void restoreUserData(const std::string& userId) = 0;
    virtual void saveUserDataToCloud(const std::string& userId, const std::string& record) = 0;
    virtual void getPlayerData(const std::string& userId) = 0;
    virtual void downloadFile(const std::string& url, const std::string& path) = 0;
    virtual void assignReferenceNumber(const std::string& a, const std::string& b) = 0;
    virtual void sendIDToFriend(const std::string& text) = 0;
    virtual void searchFriend(const std::string& referenceNumber) = 0;
    virtual void scheduleDailyChallengeExpirePush(int value) = 0;
    virtual void scheduleHeartFullPush(int seconds) = 0;
    virtual void trackGameEnd() = 0;
    virtual void notifyConsent(int given) = 0;
    virtual void requestData() = 0;
};
