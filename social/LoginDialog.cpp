/*
 * Builds the login dialog and decides, once it has hidden, whether the player moves on. Buttons
 * and events only set proceed_ and call or schedule hide(); the change of screen itself happens in
 * onDialogDidHide(), which reads proceed_ and forMultiplayer_. After a login the panel turns
 * invisible and a single timer, shared under kSettleKey, waits for the player's data to settle.
 * The two web links are invisible areas over one picture.
 */
#include "social/LoginDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "frontend/StatsScene.h"

namespace {

constexpr float kWidth = 790;
constexpr float kHeight = 1080;
const engine::Vec2 kClosePosition(720, 1010);
constexpr const char* kTitle = "Login Required";
constexpr float kTitleSize = 72;
constexpr float kTitleWidth = 560;
const engine::Vec2 kTitlePosition(395, 940);
constexpr const char* kLogo = "login_logo.png";
constexpr float kLogoScale = 0.9f;
const engine::Vec2 kLogoPosition(395, 720);
constexpr const char* kReason = "Please login in to save your progress and play with your friends.";
constexpr float kReasonSize = 36;
constexpr float kReasonWidth = 690;
const engine::Vec2 kReasonPosition(395, 500);
constexpr const char* kLoginPicture = "login_fb.png";
const engine::Vec2 kLoginPosition(395, 340);
constexpr const char* kGuestPicture = "login_guest.png";
const engine::Vec2 kGuestPosition(395, 200);
const engine::Color3B kBlack(0, 0, 0);
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kPrivacyPicture = "privacy.png";
const engine::Vec2 kPrivacyPosition(395, 20);
// The two links drawn on the privacy picture, in the dialog's space.
const engine::Size kPrivacyLink(250, 60);
// With the sizes above, the privacy link covers x from 105 to 355 and the licence link, centred at
// 510, x from 360 to 660. They leave a gap of 5 and do not overlap, so a tap meets one link at
// most. Moving or widening one needs the other checked.
const engine::Vec2 kPrivacyLinkCentre(230, 70);
const engine::Size kLicenceLink(300, 60);
const engine::Vec2 kLicenceLinkCentre(510, 70);
constexpr float kStatsFade = 0.25f;

}  // namespace

LoginDialog* LoginDialog::createDialog(engine::LayerColor* overlay, bool forMultiplayer) {
    auto* dialog = new LoginDialog();
    return builtOrNull(dialog, dialog->build(overlay, forMultiplayer));
}

bool LoginDialog::build(engine::LayerColor* overlay, bool forMultiplayer) {
    if (!initWithOverlay(overlay)) return false;
    forMultiplayer_ = forMultiplayer;
    background_->setPreferredSize(engine::Size(kWidth, kHeight));
    addButton(kClosePicture, kClosePosition, kCloseTag);
    // Both labels share the same set-up and differ only in text, size, wrapping width, weight and
    // position.
    for (const auto& [text, size, width, bold, position] :
         {std::tuple(kTitle, kTitleSize, kTitleWidth, true, kTitlePosition),
          std::tuple(kReason, kReasonSize, kReasonWidth, false, kReasonPosition)}) {
        VLabel* label = VLabel::create(text, size, bold);
        label->setColor(kBlack);
        label->setMaxLineWidth(width);
        label->setAlignment(engine::TextHAlignment::CENTER);
        label->setPosition(position);
        background_->addChild(label);
    }
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName(kLogo);
    logo->setScale(kLogoScale);
    logo->setPosition(kLogoPosition);
    background_->addChild(logo);
    addButton(kLoginPicture, kLoginPosition, kLoginTag);
    addButton(kGuestPicture, kGuestPosition, kGuestTag);
    engine::Sprite* privacy = engine::Sprite::createWithSpriteFrameName(kPrivacyPicture);
    // Anchored at its bottom edge, so the picture grows upwards from y 20, while the link areas
    // over it are placed by their centres.
    privacy->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    privacy->setPosition(kPrivacyPosition);
    background_->addChild(privacy);
    for (const auto& [size, centre, tag] :
         {std::tuple(kPrivacyLink, kPrivacyLinkCentre, kPrivacyTag),
          std::tuple(kLicenceLink, kLicenceLinkCentre, kLicenceTag)}) {
        // A link has no picture of its own, so a plain node with a size and a tag is made by hand.
        // It must be put into buttons_ as well as under the background to be treated as a button.
        engine::Node* link = engine::Node::create();
        link->setContentSize(size);
        link->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        link->setPosition(centre);
        link->setTag(tag);
        background_->addChild(link);
        buttons_.pushBack(link);
    }
    return true;
}

void LoginDialog::onClick(engine::Node* node) {
    // While the login runs the dialog only waits.
    if (!background_->isVisible()) return;
    switch (node->getTag()) {
        case kLoginTag:
            game_->playSound(kClickSound);
            // The dialog stays as it is until EVENT_FB_CONNECTED arrives, so a login that never
            // completes leaves the other buttons usable.
            PCConnectFacebook(true);
            break;
        case kGuestTag:
            // Set before hide(), because onDialogDidHide() reads it to decide whether to lead on.
            // The close button hides without setting it.
            proceed_ = true;
            hide();
            break;
        case kCloseTag:
            hide();
            break;
        case kPrivacyTag:
            game_->playSound(kClickSound);
            openPage(kPrivacyPath);
            break;
        case kLicenceTag:
            game_->playSound(kClickSound);
            openPage(kLicencePath);
            break;
        default:
            break;
    }
}

// Follows a login through two events. If the connection comes at 0 s, the wait would end at 5 s; a
// record at 2 s replaces that with 3.5 s, and another at 3 s moves it to 4.5 s. The last record
// thus sets the end, and a steady stream of records can carry it past 5 s.
void LoginDialog::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_FB_CONNECTED) {
        // Hiding only the background keeps the dialog itself alive to receive the data events and
        // run its timer; onClick() uses the same flag to ignore taps meanwhile.
        background_->setVisible(false);
        // The player is logged in; without a record to wait for, the screen is theirs again.
        scheduleOnce(
            [this](float) {
                proceed_ = true;
                hide();
            },
            kConnectedWaitLimit, kSettleKey);
    } else if (name == events::EVENT_PLAYER_DATA_UPDATED) {
        proceed_ = true;
        // The restored record and each friend's record arrive one after another.
        unschedule(kSettleKey);
        // Uses the key just cleared, so one hide at most is pending and each update starts the
        // delay afresh.
        scheduleOnce([this](float) { hide(); }, kSettleDelay, kSettleKey);
    }
}

// The paths begin with a slash, so the site setting must not end with one. Without a site the tap
// only leaves a line in the log.
void LoginDialog::openPage(const char* path) {
    const std::string site = engine::Settings::getInstance().getString(settingkeys::WEB_SITE, "");
    if (site.empty()) {
        engine::log("LoginDialog: no %s is set, so %s opens nothing", settingkeys::WEB_SITE, path);
        return;
    }
    engine::Device::openURL(site + path);
}

// Runs for every way of closing. When the player did not proceed nothing follows; when the
// statistics scene cannot be created, the present screen stays.
void LoginDialog::onDialogDidHide() {
    if (!proceed_) return;
    if (forMultiplayer_) {
        game_->sendCustomEvent(events::EVENT_SHOW_MP_SCENE);
    } else if (engine::Scene* stats = StatsScene::createScene(false)) {
        engine::Director::getInstance()->replaceScene(stats, kStatsFade);
    }
}
