#include "social/SocialHelper.h"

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
