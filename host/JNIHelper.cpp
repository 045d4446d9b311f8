/*
 * Passes calls both ways between the game and the host application. Outgoing calls go straight
 * through to the installed HostApp on the caller's thread, and without a host they do nothing or
 * give back an empty value. Incoming entries copy their texts on the thread they arrive on, then
 * queue the matching handler for the main thread. The installed host and the handler table are the
 * only state, held for the whole process and without a lock, so both should be set and read on the
 * main thread alone.
 */
#include "host/JNIHelper.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"

namespace {

// Borrowed, never deleted here: whoever installs a host must keep it alive until another one, or
// nullptr, takes its place.
HostApp* s_host = nullptr;
// A handler that was never set is empty, and a callback for it is dropped when its turn comes.
NativeHandlers s_handlers;

// Null becomes an empty text, because building a std::string from a null pointer is undefined. A
// handler therefore can't tell null from "".
std::string copyText(const char* text) {
    return text ? std::string(text) : std::string();
}

// The handler is looked up when the queued call runs, on the main thread, so handlers installed
// after a callback arrived still receive it and the table is never read from a host thread.
template <class Member, class... Texts>
void queueHandler(Member member, Texts... texts) {
    // Everything is captured by value, since the call runs after the native entry may have
    // returned. Texts must be owning strings: a raw const char* would compile too, but could
    // dangle by then.
    engine::performInMainThread([member, texts...] {
        const auto& handler = s_handlers.*member;
        if (handler) handler(texts...);
    });
}

// Result can't be deduced from the call, so each caller names it. Result{} is value-initialised:
// without a host, ask<int> gives 0, ask<bool> false and ask<std::string> "".
template <class Result, class Call>
Result ask(Call call) {
    return s_host ? call(*s_host) : Result{};
}

// The call runs before tell returns, which is why callers may capture their parameters by
// reference. With no host the call is lost, not kept for a host installed later.
template <class Call>
void tell(Call call) {
    if (s_host) call(*s_host);
}

}  // namespace

// Hands back the previous host, so a caller can install its own for a while and put the old one
// back. nullptr uninstalls.
HostApp* JNIHelper::setHost(HostApp* host) {
    return std::exchange(s_host, host);
}
HostApp* JNIHelper::getHost() {
    return s_host;
}
// Replaces the whole table rather than merging: a handler left empty in the new one stops
// receiving its callback, even if the old table had it.
void JNIHelper::setNativeHandlers(NativeHandlers handlers) {
    s_handlers = std::move(handlers);
}

// 0 is also the answer when no host is installed, so it can't be told apart from a host that
// returns 0.
int JNIHelper::getPlatform() {
    return ask<int>([](HostApp& h) { return h.getPlatform(); });
}
std::string JNIHelper::getUUID() {
    return ask<std::string>([](HostApp& h) { return h.getUUID(); });
}
std::string JNIHelper::getMessagingToken() {
    return ask<std::string>([](HostApp& h) { return h.getMessagingToken(); });
}
std::string JNIHelper::getCountryCode() {
    return ask<std::string>([](HostApp& h) { return h.getCountryCode(); });
}
std::string JNIHelper::getTimeStamp() {
    return ask<std::string>([](HostApp& h) { return h.getTimeStamp(); });
}
// Empty without a host, just as when the host itself answers with an empty text.
std::string JNIHelper::getPendingMPInvitation() {
    return ask<std::string>([](HostApp& h) { return h.getPendingMPInvitation(); });
}
bool JNIHelper::isRewardVideoAvailable() {
    return ask<bool>([](HostApp& h) { return h.isRewardVideoAvailable(); });
}
// Returns without a result; a finished video is reported later through handleWatchVideoCompleted.
// Without a host that report never comes, so a caller shouldn't block on it.
void JNIHelper::showRewardVideo(const std::string& placement) {
    tell([&](HostApp& h) { h.showRewardVideo(placement); });
}
void JNIHelper::showFullscreenAd(const std::string& placement) {
    tell([&](HostApp& h) { h.showFullscreenAd(placement); });
}
void JNIHelper::trackEvent(const std::string& name, const std::string& body) {
    tell([&](HostApp& h) { h.trackEvent(name, body); });
}
void JNIHelper::trackEventDDNA(const std::string& name, const std::string& body) {
    tell([&](HostApp& h) { h.trackEventDDNA(name, body); });
}
void JNIHelper::trackFirebaseEvent(const std::string& name, const std::string& body) {
    tell([&](HostApp& h) { h.trackFirebaseEvent(name, body); });
}
void JNIHelper::engagementWithDecisionPoint(const std::string& decisionPoint,
                                            const std::string& body) {
    tell([&](HostApp& h) { h.engagementWithDecisionPoint(decisionPoint, body); });
}
void JNIHelper::connectFacebook(bool interactive) {
    tell([&](HostApp& h) { h.connectFacebook(interactive); });
}
void JNIHelper::inviteFriends() {
    tell([](HostApp& h) { h.inviteFriends(); });
}
void JNIHelper::shareApp(int type) {
    tell([&](HostApp& h) { h.shareApp(type); });
}
void JNIHelper::rateApp() {
    tell([](HostApp& h) { h.rateApp(); });
}
void JNIHelper::sendFeedback(const std::string& userId, const std::string& appVersion,
                             const std::string& level, const std::string& referenceNumber) {
    tell([&](HostApp& h) { h.sendFeedback(userId, appVersion, level, referenceNumber); });
}
void JNIHelper::notifyWord(const std::string& word) {
    tell([&](HostApp& h) { h.notifyWord(word); });
}
// The record isn't returned here but arrives later through handleRestoreUserData, on the main
// thread.
void JNIHelper::restoreUserData(const std::string& userId) {
    tell([&](HostApp& h) { h.restoreUserData(userId); });
}
void JNIHelper::saveUserDataToCloud(const std::string& userId, const std::string& record) {
    tell([&](HostApp& h) { h.saveUserDataToCloud(userId, record); });
}
void JNIHelper::getPlayerData(const std::string& userId) {
    tell([&](HostApp& h) { h.getPlayerData(userId); });
}
void JNIHelper::downloadFile(const std::string& url, const std::string& path) {
    tell([&](HostApp& h) { h.downloadFile(url, path); });
}
void JNIHelper::assignReferenceNumber(const std::string& a, const std::string& b) {
    tell([&](HostApp& h) { h.assignReferenceNumber(a, b); });
}
void JNIHelper::sendIDToFriend(const std::string& text) {
    tell([&](HostApp& h) { h.sendIDToFriend(text); });
}
void JNIHelper::searchFriend(const std::string& referenceNumber) {
    tell([&](HostApp& h) { h.searchFriend(referenceNumber); });
}
void JNIHelper::scheduleDailyChallengeExpirePush(int value) {
    tell([&](HostApp& h) { h.scheduleDailyChallengeExpirePush(value); });
}
void JNIHelper::scheduleHeartFullPush(int seconds) {
    tell([&](HostApp& h) { h.scheduleHeartFullPush(seconds); });
}
void JNIHelper::trackGameEnd() {
    tell([](HostApp& h) { h.trackGameEnd(); });
}
void JNIHelper::notifyConsent(int given) {
    tell([&](HostApp& h) { h.notifyConsent(given); });
}
void JNIHelper::requestData() {
    tell([](HostApp& h) { h.requestData(); });
}

// With no texts to pass, the queued call holds only the pointer to the table's member.
void JNIHelper::handleWatchVideoCompleted() {
    queueHandler(&NativeHandlers::handleWatchVideoCompleted);
}
void JNIHelper::handleInterstitialDidShow() {
    queueHandler(&NativeHandlers::handleInterstitialDidShow);
}
void JNIHelper::handleInviteFriendsSuccess() {
    queueHandler(&NativeHandlers::handleInviteFriendsSuccess);
}
void JNIHelper::handleSearchResultFailed() {
    queueHandler(&NativeHandlers::handleSearchResultFailed);
}
// The text is copied before this returns, so the host may release its buffer straight afterwards.
void JNIHelper::handleRemoteConfig(const char* json) {
    queueHandler(&NativeHandlers::handleRemoteConfig, copyText(json));
}
// Each text is checked for null on its own: a null json still reaches the handler, as the name and
// "".
void JNIHelper::handleGameParameterChanged(const char* name, const char* json) {
    queueHandler(&NativeHandlers::handleGameParameterChanged, copyText(name), copyText(json));
}
void JNIHelper::handleDDNADeepLink(const char* link) {
    queueHandler(&NativeHandlers::handleDDNADeepLink, copyText(link));
}
void JNIHelper::handlePromptConsent() {
    queueHandler(&NativeHandlers::handlePromptConsent);
}
void JNIHelper::handleDownloadTaskCompleted() {
    queueHandler(&NativeHandlers::handleDownloadTaskCompleted);
}
void JNIHelper::handleShowInvitationDialog() {
    queueHandler(&NativeHandlers::handleShowInvitationDialog);
}
// All five texts have the same type, so a swapped pair would still compile; keep them in the order
// the handler takes them.
void JNIHelper::handleFacebookConnectSuccess(const char* a, const char* b, const char* c,
                                             const char* d, const char* e) {
    queueHandler(&NativeHandlers::handleFacebookConnectSuccess, copyText(a), copyText(b),
                 copyText(c), copyText(d), copyText(e));
}
void JNIHelper::handleSavePlayerData(const char* userId, const char* json) {
    queueHandler(&NativeHandlers::handleSavePlayerData, copyText(userId), copyText(json));
}
void JNIHelper::handleRestoreUserData(const char* json) {
    queueHandler(&NativeHandlers::handleRestoreUserData, copyText(json));
}
void JNIHelper::handleReferenceNumberAssigned(const char* number) {
    queueHandler(&NativeHandlers::handleReferenceNumberAssigned, copyText(number));
}
