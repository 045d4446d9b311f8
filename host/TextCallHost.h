// TextCallHost: a HostApp whose calls that answer nothing all arrive at one place, onCall, as the
// method's name and its arguments as texts (numbers in decimal, bools as "true"/"false"). The host
// stand-ins build on it: one keeps the calls, the other logs them; each still answers the calls
// that return something and may add to any call by overriding it and calling this base.
//
// Thread rules: those of the HostApp calls, main thread only.
#pragma once

#include <string>
#include <vector>

#include "host/HostApp.h"

class TextCallHost : public HostApp {
public:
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

protected:
    virtual void onCall(const std::string& method, const std::vector<std::string>& args) = 0;
};
