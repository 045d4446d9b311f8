/*
 * Flattens each of these calls into its own name and a list of texts and passes both to onCall,
 * which the derived class supplies. The literal names are data: RecordingHost::callsTo compares
 * them exactly and DesktopHost writes them to its log, so renaming a method means changing its
 * text here too. Arguments keep the order of the parameters, and no text is trimmed, checked or
 * dropped.
 */
#include "host/TextCallHost.h"

void TextCallHost::showRewardVideo(const std::string& placement) {
    onCall("showRewardVideo", {placement});
}
void TextCallHost::showFullscreenAd(const std::string& placement) {
    onCall("showFullscreenAd", {placement});
}
void TextCallHost::trackEvent(const std::string& name, const std::string& body) {
    onCall("trackEvent", {name, body});
}
void TextCallHost::trackEventDDNA(const std::string& name, const std::string& body) {
    onCall("trackEventDDNA", {name, body});
}
void TextCallHost::trackFirebaseEvent(const std::string& name, const std::string& body) {
    onCall("trackFirebaseEvent", {name, body});
}
void TextCallHost::engagementWithDecisionPoint(const std::string& decisionPoint,
                                               const std::string& body) {
    onCall("engagementWithDecisionPoint", {decisionPoint, body});
}
// Spelled out by hand because std::to_string would turn the bool into "1" or "0".
void TextCallHost::connectFacebook(bool interactive) {
    onCall("connectFacebook", {interactive ? "true" : "false"});
}
void TextCallHost::inviteFriends() {
    onCall("inviteFriends", {});
}
// The number passes through unchecked, so shareApp(-1) arrives as "-1".
void TextCallHost::shareApp(int type) {
    onCall("shareApp", {std::to_string(type)});
}
void TextCallHost::rateApp() {
    onCall("rateApp", {});
}
void TextCallHost::sendFeedback(const std::string& userId, const std::string& appVersion,
                                const std::string& level, const std::string& referenceNumber) {
    onCall("sendFeedback", {userId, appVersion, level, referenceNumber});
}
void TextCallHost::notifyWord(const std::string& word) {
    onCall("notifyWord", {word});
}
// DesktopHost overrides this and calls it first, so the request is noted before it is answered;
// the same holds for the other calls it adds to.
void TextCallHost::restoreUserData(const std::string& userId) {
    onCall("restoreUserData", {userId});
}
void TextCallHost::saveUserDataToCloud(const std::string& userId, const std::string& record) {
    onCall("saveUserDataToCloud", {userId, record});
}
void TextCallHost::getPlayerData(const std::string& userId) {
    onCall("getPlayerData", {userId});
}
void TextCallHost::downloadFile(const std::string& url, const std::string& path) {
    onCall("downloadFile", {url, path});
}
void TextCallHost::assignReferenceNumber(const std::string& a, const std::string& b) {
    onCall("assignReferenceNumber", {a, b});
}
void TextCallHost::sendIDToFriend(const std::string& text) {
    onCall("sendIDToFriend", {text});
}
void TextCallHost::searchFriend(const std::string& referenceNumber) {
    onCall("searchFriend", {referenceNumber});
}
void TextCallHost::scheduleDailyChallengeExpirePush(int value) {
    onCall("scheduleDailyChallengeExpirePush", {std::to_string(value)});
}
void TextCallHost::scheduleHeartFullPush(int seconds) {
    onCall("scheduleHeartFullPush", {std::to_string(seconds)});
}
void TextCallHost::trackGameEnd() {
    onCall("trackGameEnd", {});
}
// given is an int, so it arrives as a number: 1 becomes "1", not "true".
void TextCallHost::notifyConsent(int given) {
    onCall("notifyConsent", {std::to_string(given)});
}
void TextCallHost::requestData() {
    onCall("requestData", {});
}
