/*
 * Runs a modal dialog's life on an overlay: initWithOverlay attaches it with its background scaled
 * to nothing, show pops the background in, and hide shrinks it and then removes the dialog. The
 * shown_ flag decides which of the two may start, and both stop the background's running actions
 * first, so the latest call wins. Entering the scene installs the touch and bus listeners and
 * leaving it takes them away; a touch is matched with a button when it begins and again when it
 * ends.
 */
#include "core/VDialog.h"

#include "core/ScreenSetup.h"
#include "core/VGame.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr ScreenSetup::ByScreenType<float> kShownScale = {0.95f, 0.95f, 0.925f, 0.85f, 0.78f};
constexpr float kPopScale = 1.15f;
constexpr float kPopOutTime = 0.16f;
constexpr float kSettleTime = 0.05f;
constexpr float kOverlayShowTime = 0.25f;
constexpr std::uint8_t kOverlayShownOpacity = 175;
constexpr float kHideTime = 0.2f;
// Tags the overlay's fade so that a new one replaces it.
constexpr int kOverlayFadeTag = 0x0F4DE;

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

VDialog::VDialog()
    : scale_(ScreenSetup::byScreenType(kShownScale, VGame::getInstance()->getScreenType())),
      game_(VGame::getInstance()) {}

VDialog::~VDialog() = default;

bool VDialog::initWithOverlay(engine::LayerColor* overlay) {
    // A missing overlay fails the build before the dialog already there is touched.
    if (!Layer::init() || !overlay) return false;
    const auto& dialogs = overlay->getChildren();
    // Looking at the last child is enough as long as each dialog is added last and replaces the
    // one before.
    if (!dialogs.empty() && dynamic_cast<VDialog*>(dialogs.back())) {
        overlay->removeChild(dialogs.back(), true);
    }
    overlay_ = overlay;
    const engine::Size size = overlay->getContentSize();
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    background_ = engine::NineSliceSprite::create(kBackgroundPicture);
    background_->setPreferredSize(engine::Size(kBackgroundWidth, kBackgroundHeight));
    background_->setScale(0);
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_);
    setPosition(size.width / 2, size.height / 2);
    overlay->addChild(this);
    return true;
}

void VDialog::onEnter() {
    Layer::onEnter();
    addTouchListener();
    bus_.attach(background_, [this](const std::string& name) { onNewCustomEvent(name); });
}

void VDialog::onExit() {
    Layer::onExit();
    removeTouchListener();
    bus_.detach();
}

bool VDialog::show() {
    if (shown_) return false;
    shown_ = true;
    // Once hide has begun, shown_ is false again, so show may run during the pop-out; stopping the
    // actions then also cancels the pending onDialogDidHide and removal.
    background_->stopAllActions();
    // On screen type 4 the scale goes to 1.15 * 0.78 = 0.897 in 0.16 s, then settles at 0.78 in
    // 0.05 s.
    background_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kPopOutTime, kPopScale * scale_),
                                 engine::ScaleTo::create(kSettleTime, scale_)));
    fadeOverlay(kOverlayShowTime, kOverlayShownOpacity);
    game_->playSound(kOpenSound);
    return true;
}

bool VDialog::hide() {
    if (!shown_) return false;
    shown_ = false;
    background_->stopAllActions();
    background_->runAction(engine::Sequence::create(engine::ScaleTo::create(kHideTime, 0),
                                                    engine::CallFunc::create([this] {
                                                        // The hook runs before the removal, because removing
                                                        // the dialog may release its last reference and
                                                        // delete it.
                                                        onDialogDidHide();
                                                        removeFromParentAndCleanup(true);
                                                    })));
    fadeOverlay(kHideTime, 0);
    game_->playSound(kCloseSound);
    return true;
}

engine::Sprite* VDialog::addButton(const std::string& frameName, const engine::Vec2& position,
                                   int tag) {
    engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(frameName);
    button->setPosition(position);
    button->setTag(tag);
    background_->addChild(button);
    buttons_.pushBack(button);
    return button;
}

void VDialog::fadeOverlay(float duration, std::uint8_t opacity) {
    // Stopping by tag leaves other actions on the overlay running.
    overlay_->stopActionByTag(kOverlayFadeTag);
    engine::Action* fade = engine::FadeTo::create(duration, opacity);
    fade->setTag(kOverlayFadeTag);
    overlay_->runAction(fade);
}

void VDialog::addTouchListener() {
    // An earlier listener goes first, so the dialog does not end up with two that both report
    // taps.
    removeTouchListener();
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    // Every touch is taken, so nothing below a dialog ever reacts while it is up. The selection
    // starts afresh with each touch: a button kept from a touch that ended elsewhere would
    // otherwise be clicked by a later touch that merely ends on it.
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        selectedButton_ = buttons_.hit(touch->getLocation(), true);
        return true;
    };
    touchListener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // The button leaves the member before the click is handled, and the local reference keeps
        // it alive even if onClick removes the dialog.
        const engine::RefPtr<engine::Node> button = std::move(selectedButton_);
        selectedButton_ = nullptr;
        if (button && ButtonList::contains(button.get(), touch->getLocation())) {
            onClick(button.get());
        }
    };
    touchListener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        selectedButton_ = nullptr;
    };
    dispatcher()->addEventListenerWithFixedPriority(touchListener_.get(), kTouchPriority, this);
}

void VDialog::removeTouchListener() {
    if (!touchListener_) return;
    dispatcher()->removeEventListener(touchListener_.get());
    touchListener_ = nullptr;
}
