/*
 * Builds the message banner from texts and a picture name in the key-value store and carries it
 * from slide-in to the user's choice. Building places the banner below its resting place and
 * reports the message as shown; show() then starts the slide and puts a listener in front of the
 * others. A touch that ends on the button or the close sprite becomes a name, which choose() keeps
 * in chosen_ before hide() slides the banner out. The popup is removed and the name acted on when
 * that slide ends, so a link is followed with the banner already gone.
 */
#include "core/VMessagePopup.h"

#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/GameLinks.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"

namespace {

constexpr const char* kBannerPicture = "message_popup_rect.png";
constexpr const char* kClosePicture = "message_popup_close.png";
constexpr const char* kButtonPicture = "message_popup_btn.png";
const engine::Color3B kBannerColor(37, 143, 217);
const engine::Color3B kButtonColor(130, 186, 61);
constexpr float kBannerWidth = 780;
constexpr float kBannerHeight = 320;
// The slide is relative: from y = -400, kSlideDistance of 770 brings the banner to y = 370, and
// hide() takes the same distance off again. Changing either number moves the resting place.
const engine::Vec2 kBannerStart(400, -400);
const engine::Vec2 kClosePosition(727, 272);
constexpr float kCloseScale = 0.6f;
const engine::Vec2 kPicturePosition(150, 160);
constexpr float kPictureScale = 1.5f;
constexpr float kTitleSize = 40;
constexpr float kTitleY = 195;
constexpr float kTitleXWithPicture = 500;
constexpr float kTitleWidthWithPicture = 510;
// Half of kBannerWidth (780 / 2 = 390), which puts a title without a picture on the banner's
// middle line.
constexpr float kTitleXAlone = 390;
constexpr float kTitleWidthAlone = 650;
constexpr float kButtonY = 84;
constexpr float kButtonTextSize = 42;
constexpr float kPause = 0.05f;
constexpr float kSlideTime = 0.25f;
constexpr float kOverlayFadeTime = 0.4f;
constexpr std::uint8_t kOverlayShownOpacity = 180;
constexpr char kShownReport[] = "cmShown";
constexpr char kClickReport[] = "cmButtonClick";
constexpr char kWebPrefix[] = "http";

// A key that was never stored reads as empty text, so callers need no separate check for a missing
// value.
std::string stored(const char* key) {
    return engine::UserDefault::getInstance()->getStringForKey(key, "");
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// Sends nothing when the host has set no tracking function. A missing clock alone does not stop
// the report: the time member is then sent as empty text.
void report(const GameLinks& links, const char* name, std::string_view linkMember,
            const std::string& link, std::string_view timeMember) {
    if (!links.trackEventDDNA) return;
    const std::string time = links.getTimeStamp ? links.getTimeStamp() : "";
    links.trackEventDDNA(name, JsonText::object({{linkMember, link}, {timeMember, time}}));
}

}  // namespace

VMessagePopup* VMessagePopup::createMessagePopup(engine::LayerColor* overlay) {
    auto* popup = new VMessagePopup();
    return builtOrNull(popup, popup->initPopup(overlay));
}

// The steps depend on each other: background_ must point to the banner before show() or hide() can
// move it, and the picture must be settled before the title, whose place, width and alignment
// follow from picture_. The shown report goes out here, once per built popup, and not from show().
bool VMessagePopup::initPopup(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    auto* banner = engine::NineSliceSprite::createWithSpriteFrameName(kBannerPicture);
    banner->setColor(kBannerColor);
    banner->setPreferredSize(engine::Size(kBannerWidth, kBannerHeight));
    banner->setPosition(kBannerStart);
    addChild(banner);
    // The base's background stays behind at scale 0; show and hide move the banner instead.
    background_ = banner;

    closeSprite_ = engine::Sprite::createWithSpriteFrameName(kClosePicture);
    closeSprite_->setName(kCloseName);
    closeSprite_->setPosition(kClosePosition);
    closeSprite_->setScale(kCloseScale);
    banner->addChild(closeSprite_);

    const std::string image = stored(keys::CM_IMAGE_LINK);
    const std::string imagePath = kIconFolder + image;
    // The name comes from the host, so it may only name a file inside the icon folder.
    if (FileNameCheck::isPlainFileName(image) &&
        engine::FileUtils::getInstance()->isFileExist(imagePath)) {
        picture_ = engine::Sprite::create(imagePath);
        picture_->setPosition(kPicturePosition);
        // The scale grows with the director's content scale factor: with a factor of 2 the picture
        // is scaled by 1.5 * 2 = 3.
        picture_->setScale(kPictureScale *
                           engine::Director::getInstance()->getContentScaleFactor());
        banner->addChild(picture_);
    }

    report(GameLinks::get(), kShownReport, "cmDeepLinkShown", stored(keys::CM_BUTTON_LINK),
           "cmShownTimestamp");

    VLabel* title = VLabel::create(stored(keys::CM_TITLE_TEXT), kTitleSize, false);
    const float titleX = picture_ ? kTitleXWithPicture : kTitleXAlone;
    title->setMaxLineWidth(picture_ ? kTitleWidthWithPicture : kTitleWidthAlone);
    title->setAlignment(picture_ ? engine::TextHAlignment::LEFT : engine::TextHAlignment::CENTER,
                        engine::TextVAlignment::CENTER);
    title->setPosition(titleX, kTitleY);
    banner->addChild(title);

    buttonSprite_ = engine::Sprite::createWithSpriteFrameName(kButtonPicture);
    buttonSprite_->setColor(kButtonColor);
    buttonSprite_->setName(kClickName);
    buttonSprite_->setPosition(titleX, kButtonY);
    banner->addChild(buttonSprite_);
    VLabel* buttonText = VLabel::create(stored(keys::CM_BUTTON_TEXT), kButtonTextSize, false);
    // The text is a child of the banner like the button, not of the button itself, so the button's
    // position can be used unchanged.
    buttonText->setPosition(buttonSprite_->getPosition());
    banner->addChild(buttonText);
    return true;
}

void VMessagePopup::onEnter() {
    VDialog::onEnter();
    // There is no listener until show() has run, and none again once a choice was made, hence the
    // check.
    if (ownListener_) ownListener_->setEnabled(true);
}

void VMessagePopup::onExit() {
    VDialog::onExit();
    // A fixed-priority listener would go on taking every touch of whatever scene is up instead.
    if (ownListener_) ownListener_->setEnabled(false);
}

// A second call while the popup is shown returns false and changes nothing, so the relative slide
// cannot be added twice. The banner is in place after 0.05 + 0.25 = 0.3 seconds.
bool VMessagePopup::show() {
    if (shown_) return false;
    game_->playSound(kOpenSound);
    shown_ = true;
    background_->stopAllActions();
    background_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPause),
        engine::MoveBy::create(kSlideTime, engine::Vec2(0, kSlideDistance)),
        engine::DelayTime::create(kPause)));
    fadeOverlay(kOverlayFadeTime, kOverlayShownOpacity);

    removeOwnListener();
    ownListener_ = engine::EventListenerTouchOneByOne::create();
    ownListener_->setSwallowTouches(true);
    // Claiming every touch, wherever it begins, is what lets swallowing keep it from the listeners
    // behind this one.
    ownListener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    ownListener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // Both sprites are children of the banner and their boxes are in its coordinates, so the
        // touch is converted to that space first. This stays right while the banner is still
        // sliding.
        const engine::Vec2 point = background_->convertToNodeSpace(touch->getLocation());
        if (buttonSprite_->getBoundingBox().containsPoint(point)) {
            choose(kClickName);
        } else if (closeSprite_->getBoundingBox().containsPoint(point)) {
            choose(kCloseName);
        }
    };
    // Tied to the popup: removed with it however it goes.
    dispatcher()->addEventListenerWithFixedPriority(ownListener_.get(), kTouchPriority, this);
    // show() may run before the popup is in the running scene; the listener then starts disabled
    // and onEnter() enables it.
    ownListener_->setEnabled(isRunning());
    return true;
}

// Clearing shown_ at the start, not at the end of the slide, makes a repeated call return false
// instead of restarting the way out.
bool VMessagePopup::hide() {
    if (!shown_) return false;
    removeOwnListener();
    game_->playSound(kCloseSound);
    shown_ = false;
    // A slide-in still under way is stopped, or both moves would pull on the banner at once.
    background_->stopAllActions();
    background_->runAction(engine::Sequence::create(
        engine::MoveBy::create(kSlideTime, engine::Vec2(0, -kSlideDistance)),
        engine::DelayTime::create(kPause), engine::CallFunc::create([this] {
            // The popup stays alive until the frame ends, so acting on the choice is safe here.
            removeFromParentAndCleanup(true);
            afterHide();
        })));
    fadeOverlay(kOverlayFadeTime, 0);
    return true;
}

void VMessagePopup::onClick(engine::Node* node) {
    choose(node->getName());
}

// The name has to be stored before hide(), because afterHide() reads it when the slide ends.
// Removing the listener first keeps a further touch from replacing the choice.
void VMessagePopup::choose(const std::string& name) {
    removeOwnListener();
    chosen_ = name;
    hide();
}

// Can be called repeatedly: choose() and then hide() both call it, and the second call finds
// nothing to remove.
void VMessagePopup::removeOwnListener() {
    if (!ownListener_) return;
    dispatcher()->removeEventListener(ownListener_.get());
    ownListener_ = nullptr;
}

// Closing by the close sprite, or by a hide() without a choice, ends at the first check with no
// report and no link.
void VMessagePopup::afterHide() {
    if (chosen_ != kClickName) return;
    const GameLinks& links = GameLinks::get();
    const std::string link = stored(keys::CM_BUTTON_LINK);
    report(links, kClickReport, "cmDeepLinkClicked", link, "cmClickTimestamp");
    // The prefix also matches "https" links. The comparison is case-sensitive, so "HTTP" goes to
    // the deep link handler, and without a handler such a link is dropped.
    if (link.starts_with(kWebPrefix)) {
        engine::Device::openURL(link);
    } else if (links.handleDDNADeepLink) {
        links.handleDDNADeepLink(link);
    }
}
