/*
 * Lays out a fixed confirmation and lets the reset itself decide when it closes. The reset button
 * does not hide the dialog: it resets the set, and the resulting event comes back through
 * onNewCustomEvent, which hides it. The close button hides directly, and both paths meet in
 * onDialogDidHide.
 */
#include "progression/ChallengeResetDialog.h"

#include "core/EventNames.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "progression/DailyChallenge.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
constexpr float kTitleSize = 86;
const engine::Vec2 kTitlePosition(410, 918);
constexpr const char* kLogoPicture = "daily_reset_logo.png";
const engine::Vec2 kLogoPosition(410, 702);
constexpr float kMessageSize = 60;
constexpr float kMessageLineSpacing = -12;
const engine::Vec2 kMessagePosition(410, 399.6f);
constexpr const char* kResetAnywayPicture = "reset_anyway_button.png";
const engine::Vec2 kResetAnywayPosition(410, 172.8f);
const engine::Color3B kTextColor(0, 0, 0);

}  // namespace

ChallengeResetDialog* ChallengeResetDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new ChallengeResetDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool ChallengeResetDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* title = VLabel::create(kTitle, kTitleSize, true);
    title->setColor(kTextColor);
    title->setPosition(kTitlePosition);
    background_->addChild(title);
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName(kLogoPicture);
    logo->setPosition(kLogoPosition);
    background_->addChild(logo);
    VLabel* message = VLabel::create(kMessage, kMessageSize, false);
    message->setLineSpacing(kMessageLineSpacing);
    message->setColor(kTextColor);
    message->setPosition(kMessagePosition);
    background_->addChild(message);
    addButton(kResetAnywayPicture, kResetAnywayPosition, kResetAnywayTag);
    return true;
}

void ChallengeResetDialog::onClick(engine::Node* node) {
    if (node->getTag() == kCloseTag) {
        hide();
    } else if (node->getTag() == kResetAnywayTag && isShown()) {
        // Hides on the event the reset posts.
        DailyChallenge::resetActiveChallenges();
    }
}

// Reacts to the event whoever posted it, since the question is pointless once the set has been
// reset.
void ChallengeResetDialog::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_RESET_CHALLENGE) hide();
}

// Runs for a refusal as well as for a reset, because this dialog took the place of the challenges
// dialog and something has to bring that back.
void ChallengeResetDialog::onDialogDidHide() {
    game_->sendCustomEvent(events::EVENT_SHOW_DAILY_CHALLENGES);
}
