// PlatformBridge: every call the game makes to the host application (the PC… functions) and the
// game's reactions to the host's callbacks (the handle… functions). Each PC function calls one
// JNIHelper method; a few first send analytics reports or store the trigger that the report of
// the host's answer reads back. Report bodies are JSON texts whose values are escaped, since they
// carry texts from outside.
//
// Promises: while VGame::MULTIPLAYER_ON is set, no rewarded video and no full-screen ad is asked
// for and nothing is stored. Null texts are passed on as the empty text. The bridge checks nothing
// else: an empty answer means the host had none.
// Thread rules: main thread only; the host's answers arrive through JNIHelper's native entries,
// which run the handle… functions on the main thread.
#pragma once

#include <string>

int PCGetPlatform();
std::string PCGetUUID();
std::string PCGetMessagingToken();
std::string PCGetCountryCode();
std::string PCGetTimeStamp();
std::string PCGetPendingMPInvitation();
bool PCIsRewardVideoAvailable();
void PCWatchRewardVideo(const std::string& trigger, const std::string& placement);
void PCShowFullscreenAd(const std::string& trigger, const std::string& placement);

void PCTrackEvent(const char* name, const char* body);
void PCTrackEventDDNA(const std::string& name, const std::string& body);
void PCTrackEventFirebase(const std::string& name, const std::string& body);
void PCEngagementWithDecisionPoint(const std::string& decisionPoint, const std::string& body);

void PCConnectFacebook(bool interactive);
void PCInviteFriends();
// type 0 shares the game, 1 the statistics picture.
void PCShare(int type, const char* triggeredBy);
void PCRateApp(const char* triggeredBy);
void PCSendFeedback();
void PCNotifyWord(const char* word);
void PCRestoreUserData(const char* userId);
void PCSaveUserDataToCloud(const char* userId, const char* record);
void PCGetPlayerData(const char* userId);
void PCDownloadFile(const char* url, const char* path);
void PCAssignReferenceNumber(const char* a, const char* b);
void PCSendIDToFriend(const char* text);
void PCSearchFriend(const char* referenceNumber);
// -1 cancels.
void PCScheduleDailyChallengeExpirePush(int value);
void PCScheduleHeartFullPush(int seconds);
void PCTrackGameEnd();
void PCNotifyConsent(int given);
void PCRequestData();

// Reactions to the host's callbacks, run on the main thread (HostCallbacks connects them to the
// native entries). Texts from the host that do not parse, or members of the wrong type, change
// nothing; a remote life period is kept only when it is a whole number of seconds above 0; a video
// deep link whose number does not fit an int is ignored.
void handleVideoComplete();
void handleInterstitialDidShow();
void handleInviteFriendsSuccess();
void handleSearchResultFailed();
void handleRemoteConfig(const char* json);
void handleGameParameterChanged(const std::string& name, const std::string& json);
void handleDDNADeepLink(const std::string& link);
void handlePromptConsent();
