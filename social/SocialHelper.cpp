#include "social/SocialHelper.h"

#include "core/EventNames.h"
#include "core/VGame.h"

SocialHelper* SocialHelper::getInstance() {
    // Lives until the process ends.
    static SocialHelper instance;
    return &instance;
}

void SocialHelper::saveUserDataToCloud() {
    ++cloudSaveRequests_;
}

void SocialHelper::uploadNewWordsToServer() {
    ++newWordUploads_;
}

void SocialHelper::addToFriendsList(const std::string& uID, const std::string& name) {
    addedFriends_.push_back(uID + "/" + name);
}

void SocialHelper::downloadBrainpowerPercentages() {}

void SocialHelper::handleDownloadTaskCompleted() {
    VGame::getInstance()->sendCustomEvent(events::EVENT_IMAGE_DOWNLOADED);
}

void SocialHelper::handleShowInvitationDialog() {
    VGame::getInstance()->sendCustomEvent(events::EVENT_MP_NEW_CHALLENGE);
}

void SocialHelper::handleFacebookConnect(const char*, const char*, const char*, const char*,
                                         const char*) {}

void SocialHelper::handleSavePlayerData(const char*, const char*) {}

void SocialHelper::handleRestoreUserData(const char*) {}

void SocialHelper::handleReferenceNumberAssigned(const char*) {}

void SocialHelper::downloadAndSaveImage(const std::string&, const std::string&) {}

void SocialHelper::addToRecentList(const std::string&, const std::string&) {}
