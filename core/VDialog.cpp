#include "core/VDialog.h"

#include "core/VGame.h"
#include "engine/LayerColor.h"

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
    bus_.attach(background_, [this](const std::string& name) { onNewCustomEvent(name); });
}

void VDialog::onExit() {
    Layer::onExit();
    bus_.detach();
}
