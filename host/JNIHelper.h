// JNIHelper: the only door between the game and the host application, in both directions.
//
// Outward, its static methods forward each call to the installed HostApp; with none installed a
// call does nothing and answers 0, false or the empty text, which callers already treat as "no
// answer". Inward, its native entries are what the host calls with its results: each copies its
// texts at once (the host may free its strings as soon as the entry returns) and queues the
// matching handler of NativeHandlers on the main thread, so no game code ever runs on a host
// thread.
//
// Thread rules: setHost, setNativeHandlers and the outward methods belong to the main thread. The
// native entries are safe from any thread; their handlers run on the main thread in arrival order.
#pragma once

#include <string>

#include "host/HostApp.h"
#include "host/NativeHandlers.h"

class JNIHelper {
public:
    // Does not take ownership; returns the host installed before. nullptr uninstalls.
    static HostApp* setHost(HostApp* host);
    static HostApp* getHost();
    static void setNativeHandlers(NativeHandlers handlers);

    static int getPlatform();
    static std::string getUUID();
    static std::string getMessagingToken();
    static std::string getCountryCode();
    static std::string getTimeStamp();
    static std::string getPendingMPInvitation();
    static bool isRewardVideoAvailable();
    static void showRewardVideo(const std::string& placement);
    static void showFullscreenAd(const std::string& placement);
    static void trackEvent(const std::string& name, const std::string& body);
    static void trackEventDDNA(const std::string& name, const std::string& body);
    static void trackFirebaseEvent(const std::string& name, const std::string& body);
    static void engagementWithDecisionPoint(const std::string& decisionPoint,
                                            const std::string& body);
    static void connectFacebook(bool interactive);
    static void inviteFriends();
    static void shareApp(int type);
    static void rateApp();
    static void sendFeedback(const std::string& userId, const std::string& appVersion,
                             const std::string& level, const std::string& referenceNumber);
    static void notifyWord(const std::string& word);
    static void restoreUserData(const std::string& userId);
    static void saveUserDataToCloud(const std::string& userId, const std::string& record);
    static void getPlayerData(const std::string& userId);
    static void downloadFile(const std::string& url, const std::string& path);
    static void assignReferenceNumber(const std::string& a, const std::string& b);
    static void sendIDToFriend(const std::string& text);
    static void searchFriend(const std::string& referenceNumber);
    static void scheduleDailyChallengeExpirePush(int value);
    static void scheduleHeartFullPush(int seconds);
    static void trackGameEnd();
    static void notifyConsent(int given);
    static void requestData();

    // Native entries. A null text arrives as the empty text.
    static void handleWatchVideoCompleted();
    static void handleInterstitialDidShow();
    static void handleInviteFriendsSuccess();
    static void handleSearchResultFailed();
    static void handleRemoteConfig(const char* json);
    static void handleGameParameterChanged(const char* name, const char* json);
    static void handleDDNADeepLink(const char* link);
    static void handlePromptConsent();
    static void handleDownloadTaskCompleted();
    static void handleShowInvitationDialog();
    static void handleFacebookConnectSuccess(const char* a, const char* b, const char* c,
                                             const char* d, const char* e);
    static void handleSavePlayerData(const char* userId, const char* json);
    static void handleRestoreUserData(const char* json);
    static void handleReferenceNumberAssigned(const char* number);
};
