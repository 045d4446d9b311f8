#include "core/VDialog.h"

#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayerColor.h"

namespace {

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

VDialog::VDialog() : game_(VGame::getInstance()) {}

VDialog::~VDialog() = default;

bool VDialog::initWithOverlay(engine::LayerColor* overlay) {
    if (!Layer::init()) return false;
    const auto& dialogs = overlay->getChildren();
    if (!dialogs.empty() && dynamic_cast<VDialog*>(dialogs.back())) {
        overlay->removeChild(dialogs.back(), true);
    }
    overlay_ = overlay;
    const engine::Size size = overlay->getContentSize();
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    background_ = engine::Node::create();
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_);
    setPosition(size.width / 2, size.height / 2);
    overlay->addChild(this);
    return true;
}

void VDialog::onEnter() {
    Layer::onEnter();
    busListener_ = engine::EventListenerCustom::create(
        events::QMT_CUSTOM_EVENT,
        [this](engine::EventCustom* event) { onNewCustomEvent(event->getUserData()); });
    dispatcher()->addEventListenerWithSceneGraphPriority(busListener_.get(), background_);
}

void VDialog::onExit() {
    Layer::onExit();
    if (busListener_) dispatcher()->removeEventListener(busListener_.get());
    busListener_ = nullptr;
}
