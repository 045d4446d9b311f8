#include "app/start/GameStart.h"

#include <memory>

#include "bridge/HostCallbacks.h"
#include "bridge/PlatformBridge.h"
#include "core/AppDelegate.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "host/JNIHelper.h"

namespace {

std::unique_ptr<AppDelegate> s_delegate;

}  // namespace

AppDelegate* GameStart::startEntry() {
    engine::log("main: game starting");
    HostCallbacks::install();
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
