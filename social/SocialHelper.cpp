#include "social/SocialHelper.h"

SocialHelper* SocialHelper::getInstance() {
    // Lives until the process ends.
    static SocialHelper instance;
    return &instance;
}

void SocialHelper::saveUserDataToCloud() {}

void SocialHelper::uploadNewWordsToServer() {}

void SocialHelper::handleSavePlayerData(const char*, const char*) {}

void SocialHelper::downloadAndSaveImage(const std::string&, const std::string&) {}

void SocialHelper::addToRecentList(const std::string&, const std::string&) {}
