#include "app/play/HostLaunch.h"

#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"

void HostLaunch::start() {
    host_.sendRemoteConfig(options_.remoteConfig);
    if (options_.consent) host_.promptConsent();
}

void HostLaunch::onFrame() {
    if (delivered_) return;
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty() ||
        !dynamic_cast<const VLayer*>(scene->getChildren().front())) {
        return;
    }
    delivered_ = true;
    host_.sendGameParameters(options_.gameParameters);
    if (!options_.deepLink.empty()) host_.openDeepLink(options_.deepLink);
}
