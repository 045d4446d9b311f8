/*
 * Forwards the game's requests to the static methods of JNIHelper and returns the host's answers
 * unchanged. C texts are first turned into strings, with null becoming empty. Ad requests are
 * dropped during multiplayer and otherwise leave their trigger in the user store for the later
 * callback. Invitations, shares and ratings send their reports before the host is called, and
 * feedback is put together from the player's data in VGame.
 */
#include "bridge/PlatformBridge.h"

#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "engine/base/Value.h"
#include "engine/storage/UserDefault.h"
#include "host/JNIHelper.h"

namespace {

constexpr const char* kFeedbackAppInfo = "wordchain desktop 1.0";

// Building a std::string from a null pointer is undefined, so the functions below that take C
// texts pass them through here.
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

}  // namespace

int PCGetPlatform() {
    return JNIHelper::getPlatform();
}
std::string PCGetUUID() {
    return JNIHelper::getUUID();
}
std::string PCGetMessagingToken() {
    return JNIHelper::getMessagingToken();
}
std::string PCGetCountryCode() {
    return JNIHelper::getCountryCode();
}
std::string PCGetTimeStamp() {
    return JNIHelper::getTimeStamp();
}
std::string PCGetPendingMPInvitation() {
    return JNIHelper::getPendingMPInvitation();
}
bool PCIsRewardVideoAvailable() {
    return JNIHelper::isRewardVideoAvailable();
}

// The multiplayer check comes before the store, so a refused request does not overwrite the
// trigger of an earlier video. The trigger is written before the host is called, because
// handleVideoComplete reads it to choose the reward.
void PCWatchRewardVideo(const std::string& trigger, const std::string& placement) {
    if (VGame::MULTIPLAYER_ON) return;
    // A passing value: it reaches storage with the next shared flush.
    engine::UserDefault::getInstance()->setStringForKey(keys::VIDEO_TRIGGERED_BY, trigger);
    JNIHelper::showRewardVideo(placement);
}

// Works like the rewarded video but with its own key, so an interstitial asked for while a video
// is pending does not change that video's reward. handleInterstitialDidShow reads the trigger back
// for its reports.
void PCShowFullscreenAd(const std::string& trigger, const std::string& placement) {
    if (VGame::MULTIPLAYER_ON) return;
    engine::UserDefault::getInstance()->setStringForKey(keys::INTERSTITIAL_TRIGGERED_BY, trigger);
    JNIHelper::showFullscreenAd(placement);
}

void PCTrackEvent(const char* name, const char* body) {
    JNIHelper::trackEvent(text(name), text(body));
}
void PCTrackEventDDNA(const std::string& name, const std::string& body) {
    JNIHelper::trackEventDDNA(name, body);
}
void PCTrackEventFirebase(const std::string& name, const std::string& body) {
    JNIHelper::trackFirebaseEvent(name, body);
}
void PCEngagementWithDecisionPoint(const std::string& decisionPoint, const std::string& body) {
    JNIHelper::engagementWithDecisionPoint(decisionPoint, body);
}

void PCConnectFacebook(bool interactive) {
    JNIHelper::connectFacebook(interactive);
}

// The report is sent when the invitation is asked for; a successful one is reported separately by
// handleInviteFriendsSuccess.
void PCInviteFriends() {
    PCTrackEvent("Invite A Friend", "");
    JNIHelper::inviteFriends();
}

// Both reports carry the same trigger under different keys, shareTriggeredBy and
// share_triggered_by. They go out before the host is called, so they count requests to share, not
// completed shares. The type is passed on unchecked.
void PCShare(int type, const char* triggeredBy) {
    const std::string trigger = text(triggeredBy);
    PCTrackEventDDNA("share", JsonText::object({{"shareTriggeredBy", trigger}}));
    PCTrackEventFirebase("share", JsonText::object({{"share_triggered_by", trigger}}));
    JNIHelper::shareApp(type);
}

// Reports the request first, as PCShare does, so a player who leaves the rating again is still
// counted.
void PCRateApp(const char* triggeredBy) {
    const std::string trigger = text(triggeredBy);
    PCTrackEventDDNA("rateTheApp", JsonText::object({{"rateTriggeredBy", trigger}}));
    PCTrackEventFirebase("rate_the_app", JsonText::object({{"rate_triggered_by", trigger}}));
    JNIHelper::rateApp();
}

// Reads the player's data at the moment of the call, so the message carries the current level and
// id.
void PCSendFeedback() {
    const auto* game = VGame::getInstance();
    const auto& user = game->getUserData();
    // A player without a reference number gets the constant for an unassigned one, which then goes
    // through the same formatting as a real number. The key is tested first, so a stored value,
    // even an empty one, is not replaced.
    const std::string referenceNumber =
        engine::hasKey(user, keys::USER_REFERENCE_NUMBER)
            ? engine::valueForKey(user, keys::USER_REFERENCE_NUMBER).asString()
            : VGame::kUnassignedReferenceNumber;
    JNIHelper::sendFeedback(engine::valueForKey(user, keys::USER_ID).asString(), kFeedbackAppInfo,
                            std::to_string(game->getCurrentLevelIndex()),
                            VGame::getFormattedReferenceNumber(referenceNumber));
}

void PCNotifyWord(const char* word) {
    JNIHelper::notifyWord(text(word));
}
void PCRestoreUserData(const char* userId) {
    JNIHelper::restoreUserData(text(userId));
}
void PCSaveUserDataToCloud(const char* userId, const char* record) {
    JNIHelper::saveUserDataToCloud(text(userId), text(record));
}
void PCGetPlayerData(const char* userId) {
    JNIHelper::getPlayerData(text(userId));
}
void PCDownloadFile(const char* url, const char* path) {
    JNIHelper::downloadFile(text(url), text(path));
}
void PCAssignReferenceNumber(const char* a, const char* b) {
    JNIHelper::assignReferenceNumber(text(a), text(b));
}
void PCSendIDToFriend(const char* value) {
    JNIHelper::sendIDToFriend(text(value));
}
void PCSearchFriend(const char* referenceNumber) {
    JNIHelper::searchFriend(text(referenceNumber));
}
// The value is handed on as it is, including the -1 that cancels, so callers must not clamp it to
// 0.
void PCScheduleDailyChallengeExpirePush(int value) {
    JNIHelper::scheduleDailyChallengeExpirePush(value);
}
void PCScheduleHeartFullPush(int seconds) {
    JNIHelper::scheduleHeartFullPush(seconds);
}
void PCTrackGameEnd() {
    JNIHelper::trackGameEnd();
}
void PCNotifyConsent(int given) {
    JNIHelper::notifyConsent(given);
}
void PCRequestData() {
    JNIHelper::requestData();
}
