// RecordingHost: the host stand-in for tests. It keeps every call the game makes, in order, with
// its arguments as texts (numbers in decimal, bools as "true"/"false"), and answers the calls that
// return something with what the test scripted in its public fields. It never calls back on its
// own: a test plays the host's answers through JNIHelper's native entries.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

#include "host/HostApp.h"

class RecordingHost : public HostApp {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call& other) const = default;
    };

    // Installs itself with JNIHelper for its lifetime and puts back the host installed before.
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& method) const;
    void clear() { calls_.clear(); }

    // Scripted answers.
    int platform = 0;
    std::string uuid;
    std::string messagingToken;
    std::string countryCode;
    std::string timeStamp;
    std::string pendingMPInvitation;
    bool rewardVideoAvailable = false;

    int getPlatform() override;
    std::string getUUID() override;
    std::string getMessagingToken() override;
    std::string getCountryCode() override;
    std::string getTimeStamp() override;
    std::string getPendingMPInvitation() override;
    bool isRewardVideoAvailable() override;
    void showRewardVideo(const std::string& placement) override;
    void showFullscreenAd(const std::string& placement) override;
    void trackEvent(const std::string& name, const std::string& body) override;
    void trackEventDDNA(const std::string& name, const std::string& body) override;
    void trackFirebaseEvent(const std::string& name, const std::string& body) override;
    void engagementWithDecisionPoint(const std::string& decisionPoint,
                                     const std::string& body) override;
    void connectFacebook(bool interactive) override;
    void inviteFriends() override;
    void shareApp(int type) override;
    void rateApp() override;
    void sendFeedback(const std::string& userId, const std::string& appVersion,
                      const std::string& level, const std::string& referenceNumber) override;
    void notifyWord(const std::string& word) override;
    void restoreUserData(const std::string& userId) override;
    void saveUserDataToCloud(const std::string& userId, const std::string& record) override;
    void getPlayerData(const std::string& userId) override;
    void downloadFile(const std::string& url, const std::string& path) override;
    void assignReferenceNumber(const std::string& a, const std::string& b) override;
    void sendIDToFriend(const std::string& text) override;
    void searchFriend(const std::string& referenceNumber) override;
    void scheduleDailyChallengeExpirePush(int value) override;
    void scheduleHeartFullPush(int seconds) override;
    void trackGameEnd() override;
    void notifyConsent(int given) override;
    void requestData() override;

private:
    void record(std::string method, std::vector<std::string> args = {});

    std::vector<Call> calls_;
    HostApp* previous_ = nullptr;
};
