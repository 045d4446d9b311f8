/*
 * Builds a dialog with the support address, a prompt and buttons, and asks the host for a feedback
 * message when send was chosen. A tap passes through onClick(), which records the choice in
 * sendChosen_ and starts hiding; onDialogDidHide() acts on it afterwards.
 */
#include "frontend/FeedbackDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/SettingKeys.h"
#include "core/VLabel.h"
#include "engine/storage/Settings.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
const engine::Color3B kBlack(0, 0, 0);

struct Text {
    const char* text;
    float size;
    bool bold;
    // Ignored as a limit for scaling when 0; a wrapping text uses it as its line width.
    float maxWidth;  // 0: no limit
    bool wraps;      // else a wider text is scaled down to the width
    engine::Vec2 position;
};
constexpr float kTitleSize = 100;
constexpr float kAddressSize = 39;
constexpr float kPromptSize = 38;

constexpr const char* kLogo = "feedback-logo.png";
const engine::Vec2 kLogoPosition(426.4f, 658.8f);
constexpr const char* kSendPicture = "send-emal-button.png";
const engine::Vec2 kSendPosition(410, 259.2f);
constexpr const char* kNoThanksPicture = "no-thanks.png";
const engine::Vec2 kNoThanksPosition(410, 140.4f);

}  // namespace

FeedbackDialog* FeedbackDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new FeedbackDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool FeedbackDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    addButton(kClosePicture, kClosePosition, kCloseTag);
    // This string must outlive the table below, which keeps only a pointer to its characters.
    const std::string address = engine::Settings::getInstance().getString(
        settingkeys::SUPPORT_EMAIL, settingkeys::SUPPORT_EMAIL_DEFAULT);
    const Text texts[] = {
        {"Feedback", kTitleSize, true, 560, false, {410, 939.6f}},
        {address.c_str(), kAddressSize, true, 690, false, {410, 853.2f}},
        {"If you are experiencing a problem or have a suggestion, we'd love to hear from you!",
         kPromptSize,
         false,
         690,
         true,
         {410, 421.2f}},
    };
    for (const Text& t : texts) {
        VLabel* label = VLabel::create(t.text, t.size, t.bold);
        label->setColor(kBlack);
        // Measured before any wrapping or scaling, so it is the width of the text at its full
        // size.
        const float natural = label->getContentSize().width;
        if (t.wraps) {
            label->setMaxLineWidth(t.maxWidth);
        } else if (t.maxWidth > 0 && natural > t.maxWidth) {
            // Scaling only ever shrinks: an address 920 wide with a limit of 690 gets a scale of
            // 0.75, and a narrower one keeps its size.
            label->setScale(t.maxWidth / natural);
        }
        label->setAlignment(engine::TextHAlignment::CENTER);
        label->setPosition(t.position);
        background_->addChild(label);
    }
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName(kLogo);
    logo->setPosition(kLogoPosition);
    background_->addChild(logo);
    addButton(kSendPicture, kSendPosition, kSendTag);
    addButton(kNoThanksPicture, kNoThanksPosition, kNoThanksTag);
    return true;
}

void FeedbackDialog::onClick(engine::Node* node) {
    // A second tap while the dialog pops out must not change what the first one chose.
    if (!isShown()) return;
    // The flag is only ever set, not cleared; the close and "no thanks" buttons leave it false and
    // simply hide the dialog.
    if (node->getTag() == kSendTag) sendChosen_ = true;
    hide();
}

void FeedbackDialog::onDialogDidHide() {
    if (sendChosen_) PCSendFeedback();
}
