#include "social/LoginDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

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
    return true;
}

void LoginDialog::onClick(engine::Node* node) {
    // While the login runs the dialog only waits.
    if (!background_->isVisible()) return;
    switch (node->getTag()) {
        case kLoginTag:
            game_->playSound(kClickSound);
            PCConnectFacebook(true);
            break;
        case kGuestTag:
            proceed_ = true;
            hide();
            break;
        case kCloseTag:
            hide();
            break;
        default:
            break;
    }
}

void LoginDialog::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_FB_CONNECTED) {
        background_->setVisible(false);
    } else if (name == events::EVENT_PLAYER_DATA_UPDATED) {
        proceed_ = true;
        // The restored record and each friend's record arrive one after another.
        unschedule(kSettleKey);
        scheduleOnce([this](float) { hide(); }, kSettleDelay, kSettleKey);
    }
}

void LoginDialog::onDialogDidHide() {
    // The statistics screen is not built yet; only the lobby's way on exists.
    if (proceed_ && forMultiplayer_) game_->sendCustomEvent(events::EVENT_SHOW_MP_SCENE);
}
