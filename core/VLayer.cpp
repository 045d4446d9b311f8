#include "core/VLayer.h"

#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"

namespace {

constexpr float kOverlayWidth = 800;

bool isBaseEvent(const std::string& name) {
    return name == events::EVENT_NEW_HINT_EARNED || name == events::EVENT_SHOW_MESSAGE_POPUP ||
           name == events::EVENT_MP_NEW_CHALLENGE;
}

}  // namespace

VLayer::VLayer() : game_(VGame::getInstance()), screenType_(game_->getScreenType()) {}

VLayer::~VLayer() = default;

bool VLayer::init() {
    if (!Layer::init()) return false;
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    overlay_ =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), kOverlayWidth, visibleHeight);
    overlay_->setIgnoreAnchorPointForPosition(false);
    overlay_->setAnchorPoint(engine::Vec2(0.5f, 0));
    overlay_->setPosition(kOverlayWidth / 2, 0);
    addChild(overlay_, kOverlayZOrder);
    return true;
}

void VLayer::onEnter() {
    Layer::onEnter();
    bus_.attach(root_, [this](const std::string& name) { onBusEvent(name); });
}

void VLayer::onExit() {
    Layer::onExit();
    bus_.detach();
}

void VLayer::onBusEvent(const std::string& name) {
    if (isBaseEvent(name)) return;
    root_->onNewCustomEvent(name);
}
