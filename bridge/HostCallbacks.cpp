/*
 * Fills one table with the game's reactions and hands it to JNIHelper in a single step. Functions
 * whose parameters already fit are assigned directly; lambdas adapt the rest, turning strings into
 * C texts or calling SocialHelper.
 */
#include "bridge/HostCallbacks.h"

#include <string>

#include "bridge/PlatformBridge.h"
#include "host/JNIHelper.h"
#include "social/SocialHelper.h"

void HostCallbacks::install() {
    using Text = const std::string&;
    NativeHandlers handlers;
    handlers.handleWatchVideoCompleted = handleVideoComplete;
    handlers.handleInterstitialDidShow = handleInterstitialDidShow;
    handlers.handleInviteFriendsSuccess = handleInviteFriendsSuccess;
    handlers.handleSearchResultFailed = handleSearchResultFailed;
    // The C text belongs to the string of the caller and is valid only during the call, so a
    // receiver that wants to keep it must copy it. The same holds for the lambdas below.
    handlers.handleRemoteConfig = [](Text json) { handleRemoteConfig(json.c_str()); };
    handlers.handleGameParameterChanged = handleGameParameterChanged;
    handlers.handleDDNADeepLink = handleDDNADeepLink;
    handlers.handlePromptConsent = handlePromptConsent;
    // SocialHelper is looked up when the callback arrives, not here, so installing neither needs
    // the helper nor keeps a pointer to it.
    handlers.handleDownloadTaskCompleted = [] {
        SocialHelper::getInstance()->handleDownloadTaskCompleted();
    };
    handlers.handleShowInvitationDialog = [] {
        SocialHelper::getInstance()->handleShowInvitationDialog();
    };
    handlers.handleFacebookConnectSuccess = [](Text id, Text name, Text picture, Text email,
                                               Text friends) {
        SocialHelper::getInstance()->handleFacebookConnect(
            id.c_str(), name.c_str(), picture.c_str(), email.c_str(), friends.c_str());
    };
    handlers.handleSavePlayerData = [](Text id, Text json) {
        SocialHelper::getInstance()->handleSavePlayerData(id.c_str(), json.c_str());
    };
    handlers.handleRestoreUserData = [](Text json) {
        SocialHelper::getInstance()->handleRestoreUserData(json.c_str());
    };
    handlers.handleReferenceNumberAssigned = [](Text number) {
        SocialHelper::getInstance()->handleReferenceNumberAssigned(number.c_str());
    };
    // The table is moved away, so each entry has to be assigned before this line.
    JNIHelper::setNativeHandlers(std::move(handlers));
}
