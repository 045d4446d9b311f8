// NativeHandlers: the game's reactions to the host's callbacks, one per native entry of JNIHelper.
// The game installs them at start-up (JNIHelper::setNativeHandlers); host/ knows only their shapes,
// so the host stand-in does not depend on the game folders that react.
//
// Promises: an empty handler means the callback is dropped.
// Thread rules: installed and called on the main thread only.
#pragma once

#include <functional>
#include <string>

struct NativeHandlers {
    using Text = const std::string&;

    std::function<void()> handleWatchVideoCompleted;
    std::function<void()> handleInterstitialDidShow;
    std::function<void()> handleInviteFriendsSuccess;
    std::function<void()> handleSearchResultFailed;
    std::function<void(Text json)> handleRemoteConfig;
    std::function<void(Text name, Text json)> handleGameParameterChanged;
    std::function<void(Text link)> handleDDNADeepLink;
    std::function<void()> handlePromptConsent;
    std::function<void()> handleDownloadTaskCompleted;
    std::function<void()> handleShowInvitationDialog;
    std::function<void(Text a, Text b, Text c, Text d, Text e)> handleFacebookConnectSuccess;
    std::function<void(Text userId, Text json)> handleSavePlayerData;
    std::function<void(Text json)> handleRestoreUserData;
    std::function<void(Text number)> handleReferenceNumberAssigned;
};
