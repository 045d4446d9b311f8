#include "app/start/GameStart.h"

#include <memory>

#include "bridge/PlatformBridge.h"
#include "core/AppDelegate.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "frontend/HomeScene.h"
#include "frontend/SplashScene.h"
#include "host/JNIHelper.h"

namespace {

std::unique_ptr<AppDelegate> s_delegate;

void installHostCallbacks() {
    NativeHandlers handlers;
    handlers.handleWatchVideoCompleted = [] { handleVideoComplete(); };
    handlers.handleInterstitialDidShow = [] { handleInterstitialDidShow(); };
    handlers.handleInviteFriendsSuccess = [] { handleInviteFriendsSuccess(); };
    handlers.handleSearchResultFailed = [] { handleSearchResultFailed(); };
    handlers.handleRemoteConfig = [](const std::string& json) { handleRemoteConfig(json.c_str()); };
    handlers.handleGameParameterChanged = handleGameParameterChanged;
    handlers.handleDDNADeepLink = handleDDNADeepLink;
    handlers.handlePromptConsent = [] { handlePromptConsent(); };
    JNIHelper::setNativeHandlers(std::move(handlers));
}

}  // namespace

AppDelegate* GameStart::startEntry() {
    engine::log("main: game starting");
    installHostCallbacks();
    addAssetSearchPaths();
    auto* files = engine::FileUtils::getInstance();
    engine::Settings& settings = engine::Settings::getInstance();
    settings.setSource(kSettingsVariable, kSettingsFile);
    settings.load(files->getWritablePath());
    files->removeStaleTemporaries(files->getWritablePath());
    // Every process draws its own words and start letters; tests seed the generator themselves.
    engine::seedRandom(static_cast<std::uint32_t>(engine::Clock::nowMilliseconds()));
    auto delegate = std::make_unique<AppDelegate>();
    engine::Application::getInstance().setDelegate(delegate.get());
    s_delegate = std::move(delegate);
    return s_delegate.get();
}

void GameStart::addAssetSearchPaths() {
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(WG_ASSET_BUILD_DIR);
    files->addSearchPath(WG_ASSET_SOURCE_DIR);
}

AppDelegate* GameStart::getDelegate() {
    return s_delegate.get();
}

void GameStart::shutdown() {
    auto& application = engine::Application::getInstance();
    if (application.getDelegate() == s_delegate.get()) application.setDelegate(nullptr);
    s_delegate.reset();
}
