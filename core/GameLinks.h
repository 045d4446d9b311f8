// GameLinks: the few calls the game core makes into the folders built on top of it (the bridge,
// the front end, the online services, the dialogs of later folders). Dependencies point from later
// folders to earlier ones, so the core reaches these through functions that the start entry
// installs; tests install their own.
//
// Promises: a link left empty does nothing (createFirstScene and the dialog links: no scene or
// dialog; getPlatform: 0; the text answers: the empty text).
// Thread rules: installed and called on the main thread.
#pragma once

#include <functional>
#include <string>

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

class VDialog;

struct GameLinks {
    // PCGetPlatform.
    std::function<int()> getPlatform;
    // SplashScene::createScene.
    std::function<engine::Scene*()> createFirstScene;
    // SocialHelper::saveUserDataToCloud.
    std::function<void()> saveUserDataToCloud;
    // PCTrackEvent: a general analytics report.
    std::function<void(const std::string& name, const std::string& body)> trackEvent;

    // PCGetPendingMPInvitation.
    std::function<std::string()> getPendingMPInvitation;
    // PCGetTimeStamp.
    std::function<std::string()> getTimeStamp;
    // PCTrackEventDDNA.
    std::function<void(const std::string& name, const std::string& body)> trackEventDDNA;
    // handleDDNADeepLink.
    std::function<void(const std::string& link)> handleDDNADeepLink;
    // SocialHelper::addToFriendsList.
    std::function<void(const std::string& playerId, const std::string& name)> addToFriendsList;
    // HintsEarnedDialog::createDialog.
    std::function<VDialog*(engine::LayerColor* overlay)> createHintsEarnedDialog;
    // MPInvitationDialog::createDialog.
    std::function<VDialog*(engine::LayerColor* overlay, const std::string& roomId,
                           const std::string& opponentId, const std::string& opponentName, int xp,
                           int icon)>
        createMPInvitationDialog;
    // PCScheduleHeartFullPush: the lives-full reminder, in seconds from now.
    std::function<void(int)> scheduleHeartFullPush;

    static const GameLinks& get();
    static void install(GameLinks links);
};
