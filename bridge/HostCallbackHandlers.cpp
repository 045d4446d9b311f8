#include "bridge/PlatformBridge.h"

void handleVideoComplete() {}
void handleInterstitialDidShow() {}
void handleInviteFriendsSuccess() {}
void handleSearchResultFailed() {}
void handleRemoteConfig(const char*) {}
void handleGameParameterChanged(const std::string&, const std::string&) {}
void handleDDNADeepLink(const std::string&) {}
void handlePromptConsent() {}
