/*
 * Connects the game's modules and starts them. startEntry first installs tables of functions
 * through which the match, word and keyboard code reaches scenes, the server connection and the
 * platform, then the host's callbacks, the asset folders and the saved settings, and creates the
 * delegate last. s_delegate owns that delegate while engine::Application is given a plain pointer
 * to it, so startEntry and shutdown keep the two in step. A host that wants another writable
 * folder must set it before startEntry, which loads the settings from there.
 */
#include "app/start/GameStart.h"

#include <memory>

#include "bridge/PlatformBridge.h"
#include "core/AppDelegate.h"
#include "core/GameLinks.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "frontend/HomeScene.h"
#include "frontend/SplashScene.h"
#include "host/JNIHelper.h"
#include "match/GameSceneLinks.h"
#include "match/HintsEarnedDialog.h"
#include "match/KeyboardLinks.h"
#include "match/WordHelperLinks.h"
#include "multiplayer/MPInvitationDialog.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/DailyChallenge.h"
#include "progression/GameCompletedScene.h"
#include "progression/StoryScene.h"
#include "social/SocialHelper.h"

namespace {

// Null until startEntry has run and again after shutdown, so getDelegate can return null.
std::unique_ptr<AppDelegate> s_delegate;

void installLinks() {
    // Entries are plain functions or lambdas without captures. The lambdas look up the singletons
    // when they are called, so filling the tables creates none of them.
    GameLinks::install({
        .getPlatform = [] { return PCGetPlatform(); },
        .createFirstScene = [] { return SplashScene::createScene(); },
        .saveUserDataToCloud = [] { SocialHelper::getInstance()->saveUserDataToCloud(); },
        .trackEvent = [](const std::string& name,
                         const std::string& body) { PCTrackEvent(name.c_str(), body.c_str()); },
        .getPendingMPInvitation = PCGetPendingMPInvitation,
        .getTimeStamp = PCGetTimeStamp,
        .trackEventDDNA = PCTrackEventDDNA,
        .handleDDNADeepLink = handleDDNADeepLink,
        // The friend lists do not exist yet.
        .addToFriendsList = nullptr,
        .createHintsEarnedDialog = HintsEarnedDialog::createDialog,
        .createMPInvitationDialog = MPInvitationDialog::createDialog,
        .scheduleHeartFullPush = [](int seconds) { PCScheduleHeartFullPush(seconds); },
    });
    WordHelperLinks::install({
        .progressChallenge = DailyChallenge::progressChallenge,
        .checkWordUsed = DailyChallenge::checkWordUsed,
        .uploadNewWordsToServer = [] { SocialHelper::getInstance()->uploadNewWordsToServer(); },
    });
    // The lambda for the checked word returns a copy, so clearing the stored word does not touch
    // the copy.
    GameSceneLinks::install({
        .createGameCompletedScene = GameCompletedScene::createScene,
        .createHomeScene = HomeScene::createScene,
        .createStoryScene = StoryScene::createScene,
        .getCheckedProgressedWord = [] { return DailyChallenge::s_CheckedProgressedWord; },
        .clearCheckedProgressedWord = [] { DailyChallenge::s_CheckedProgressedWord.clear(); },
        .sendInGameMessage =
            [](const std::string& message) {
                MultiplayerEngine::getInstance()->sendInGameMessage(message);
            },
        .closeConnection = [](bool notify) { MultiplayerEngine::getInstance()->close(notify); },
        .getGameType = [] { return MultiplayerEngine::getInstance()->getGameType(); },
        .getLastInGameMessage =
            [] { return MultiplayerEngine::getInstance()->getLastInGameMessage(); },
    });
    KeyboardLinks::install({
        .sendInGameMessage =
            [](const std::string& message) {
                MultiplayerEngine::getInstance()->sendInGameMessage(message);
            },
        .closeConnection = [](bool notify) { MultiplayerEngine::getInstance()->close(notify); },
    });
}

void installHostCallbacks() {
    // Filled as a local and handed over in one move, so the helper is never given a half-filled
    // set.
    NativeHandlers handlers;
    handlers.handleWatchVideoCompleted = [] { handleVideoComplete(); };
    handlers.handleInterstitialDidShow = [] { handleInterstitialDidShow(); };
    handlers.handleInviteFriendsSuccess = [] { handleInviteFriendsSuccess(); };
    handlers.handleSearchResultFailed = [] { handleSearchResultFailed(); };
    // The C string points into json, so it is valid only while this call lasts.
    handlers.handleRemoteConfig = [](const std::string& json) { handleRemoteConfig(json.c_str()); };
    handlers.handleGameParameterChanged = handleGameParameterChanged;
    handlers.handleDDNADeepLink = handleDDNADeepLink;
    handlers.handlePromptConsent = [] { handlePromptConsent(); };
    JNIHelper::setNativeHandlers(std::move(handlers));
}

}  // namespace

AppDelegate* GameStart::startEntry() {
    engine::log("main: game starting");
    // Links and callbacks go in before the delegate exists, so its code finds them in place from
    // the start.
    installLinks();
    installHostCallbacks();
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(WG_ASSET_BUILD_DIR);
    files->addSearchPath(WG_ASSET_SOURCE_DIR);
    engine::Settings::getInstance().load(files->getWritablePath());
    // Every process draws its own words and start letters; tests seed the generator themselves.
    engine::seedRandom(static_cast<std::uint32_t>(engine::Clock::nowMilliseconds()));
    auto delegate = std::make_unique<AppDelegate>();
    // Registers the new delegate before the move below deletes an earlier one, so the application
    // is not left pointing at a deleted object.
    engine::Application::getInstance().setDelegate(delegate.get());
    s_delegate = std::move(delegate);
    return s_delegate.get();
}

AppDelegate* GameStart::getDelegate() {
    return s_delegate.get();
}

void GameStart::shutdown() {
    auto& application = engine::Application::getInstance();
    // Clears the registration only if it still names this delegate, leaving one set by other code
    // alone, and does so before reset deletes the object.
    if (application.getDelegate() == s_delegate.get()) application.setDelegate(nullptr);
    s_delegate.reset();
}
