#include "core/VLayer.h"

#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayerColor.h"

namespace {

constexpr float kOverlayWidth = 800;

bool isBaseEvent(const std::string& name) {
    return name == events::EVENT_NEW_HINT_EARNED || name == events::EVENT_SHOW_MESSAGE_POPUP ||
           name == events::EVENT_MP_NEW_CHALLENGE;
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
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
    busListener_ = engine::EventListenerCustom::create(
        events::QMT_CUSTOM_EVENT,
        [this](engine::EventCustom* event) { onBusEvent(event->getUserData()); });
    dispatcher()->addEventListenerWithSceneGraphPriority(busListener_.get(), root_);
}

void VLayer::onExit() {
    Layer::onExit();
    if (busListener_) dispatcher()->removeEventListener(busListener_.get());
    busListener_ = nullptr;
}

void VLayer::onBusEvent(const std::string& name) {
    if (isBaseEvent(name)) return;
    root_->onNewCustomEvent(name);
}
