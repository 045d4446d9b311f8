#include "host/RecordingHost.h"

#include "host/JNIHelper.h"

RecordingHost::RecordingHost() : previous_(JNIHelper::setHost(this)) {}

RecordingHost::~RecordingHost() {
    JNIHelper::setHost(previous_);
}

std::vector<RecordingHost::Call> RecordingHost::callsTo(const std::string& method) const {
    std::vector<Call> found;
    for (const auto& call : calls_) {
        if (call.method == method) found.push_back(call);
    }
    return found;
}

void RecordingHost::record(std::string method, std::vector<std::string> args) {
    calls_.push_back({std::move(method), std::move(args)});
}

int RecordingHost::getPlatform() {
    record("getPlatform");
    return platform;
}
std::string RecordingHost::getUUID() {
    record("getUUID");
    return uuid;
}
std::string RecordingHost::getMessagingToken() {
    record("getMessagingToken");
    return messagingToken;
}
std::string RecordingHost::getCountryCode() {
    record("getCountryCode");
    return countryCode;
}
std::string RecordingHost::getTimeStamp() {
    record("getTimeStamp");
    return timeStamp;
}
std::string RecordingHost::getPendingMPInvitation() {
    record("getPendingMPInvitation");
    return pendingMPInvitation;
}
bool RecordingHost::isRewardVideoAvailable() {
    record("isRewardVideoAvailable");
    return rewardVideoAvailable;
}
void RecordingHost::showRewardVideo(const std::string& placement) {
    record("showRewardVideo", {placement});
}
void RecordingHost::showFullscreenAd(const std::string& placement) {
    record("showFullscreenAd", {placement});
}
void RecordingHost::trackEvent(const std::string& name, const std::string& body) {
    record("trackEvent", {name, body});
}
void RecordingHost::trackEventDDNA(const std::string& name, const std::string& body) {
    record("trackEventDDNA", {name, body});
}
void RecordingHost::trackFirebaseEvent(const std::string& name, const std::string& body) {
    record("trackFirebaseEvent", {name, body});
}
void RecordingHost::engagementWithDecisionPoint(const std::string& decisionPoint,
                                                const std::string& body) {
    record("engagementWithDecisionPoint", {decisionPoint, body});
}
void RecordingHost::connectFacebook(bool interactive) {
    record("connectFacebook", {interactive ? "true" : "false"});
}
void RecordingHost::inviteFriends() {
    record("inviteFriends");
}
void RecordingHost::shareApp(int type) {
    record("shareApp", {std::to_string(type)});
}
void RecordingHost::rateApp() {
    record("rateApp");
}
void RecordingHost::sendFeedback(const std::string& userId, const std::string& appVersion,
                                 const std::string& level, const std::string& referenceNumber) {
    record("sendFeedback", {userId, appVersion, level, referenceNumber});
}
void RecordingHost::notifyWord(const std::string& word) {
    record("notifyWord", {word});
}
void RecordingHost::restoreUserData(const std::string& userId) {
    record("restoreUserData", {userId});
}
void RecordingHost::saveUserDataToCloud(const std::string& userId, const std::string& cloudRecord) {
    record("saveUserDataToCloud", {userId, cloudRecord});
}
void RecordingHost::getPlayerData(const std::string& userId) {
    record("getPlayerData", {userId});
}
void RecordingHost::downloadFile(const std::string& url, const std::string& path) {
    record("downloadFile", {url, path});
}
void RecordingHost::assignReferenceNumber(const std::string& a, const std::string& b) {
    record("assignReferenceNumber", {a, b});
}
void RecordingHost::sendIDToFriend(const std::string& text) {
    record("sendIDToFriend", {text});
}
void RecordingHost::searchFriend(const std::string& referenceNumber) {
    record("searchFriend", {referenceNumber});
}
void RecordingHost::scheduleDailyChallengeExpirePush(int value) {
    record("scheduleDailyChallengeExpirePush", {std::to_string(value)});
}
void RecordingHost::scheduleHeartFullPush(int seconds) {
    record("scheduleHeartFullPush", {std::to_string(seconds)});
}
void RecordingHost::trackGameEnd() {
    record("trackGameEnd");
}
void RecordingHost::notifyConsent(int given) {
    record("notifyConsent", {std::to_string(given)});
}
void RecordingHost::requestData() {
    record("requestData");
}
