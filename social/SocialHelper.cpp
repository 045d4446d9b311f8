#include "social/SocialHelper.h"

SocialHelper* SocialHelper::getInstance() {
    // Lives until the process ends.
    static SocialHelper instance;
    return &instance;
}

void SocialHelper::saveUserDataToCloud() {}

void SocialHelper::uploadNewWordsToServer() {}
