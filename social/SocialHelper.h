// SocialHelper: the online-services singleton (social login, the cloud record, player lists).
// For now it holds only the entry that the game core calls when a saved record should also go to
// the cloud and the one the word engine calls after saving the player's new words; neither sends
// anything yet.
//
// Thread rules: main thread only.
#pragma once

class SocialHelper {
public:
    static SocialHelper* getInstance();

    SocialHelper(const SocialHelper&) = delete;
    SocialHelper& operator=(const SocialHelper&) = delete;

    void saveUserDataToCloud();
    void uploadNewWordsToServer();

private:
    SocialHelper() = default;
};
