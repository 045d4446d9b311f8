/*
 * Hands the launch options to the host in two steps, the second from a scheduler callback that
 * polls isPastStart() and removes itself the first time that holds.
 */
#include "app/play/HostLaunch.h"

#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "host/desktop/DesktopHost.h"
#include "social/PrivacyScene.h"

namespace {

constexpr const char* kLaterMessages = "hostLaunch";

}  // namespace

void HostLaunch::start(DesktopHost& host, const Options& options) {
    host.sendRemoteConfig(options.remoteConfig);
    if (options.consent) host.promptConsent();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The options are copied into the callback because it outlives this call. The host is captured
    // by reference, and its address is also the target that unscheduling needs.
    scheduler->schedule(
        [&host, options, scheduler](float) {
            if (!isPastStart()) return;
            scheduler->unschedule(kLaterMessages, &host);
            host.sendGameParameters(options.gameParameters);
            if (!options.deepLink.empty()) host.openDeepLink(options.deepLink);
        },
        &host, 0, kLaterMessages);
}

bool HostLaunch::isPastStart() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition() || scene->getChildren().empty()) return false;
    // front() relies on the emptiness test above.
    const engine::Node* screen = scene->getChildren().front();
    return dynamic_cast<const VLayer*>(screen) && !dynamic_cast<const PrivacyScene*>(screen);
}
