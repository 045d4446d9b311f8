/*
 * Builds the leave question and carries the answer past the hiding of the dialog. A click only
 * records the choice in leave_ and hides; the consequences wait for onDialogDidHide(), which does
 * nothing unless leaving was chosen. Closing and dismissing therefore share one path.
 */
#include "match/SPExitDialog.h"

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "match/DialogParts.h"

namespace {

constexpr float kHeight = 900;
const engine::Vec2 kClosePosition(730, 820);
const engine::Vec2 kTitlePosition(410, 740);
constexpr float kTitleSize = 76;
constexpr int kEmoji = 2;
constexpr float kEmojiScale = 1.1f;
const engine::Vec2 kEmojiPosition(410, 530);
constexpr float kTextSize = 56;
const engine::Vec2 kTextPosition(410, 320);
constexpr const char* kLeavePicture = "d_lose_a_life.png";
const engine::Vec2 kLeavePosition(410, 140);

}  // namespace

SPExitDialog* SPExitDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new SPExitDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

// initWithOverlay() has to succeed first, as everything after it works on background_.
bool SPExitDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(engine::Size(kBackgroundWidth, kHeight));
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    dialogparts::addText(background_, "Are you sure?", kTitleSize, true, kTitlePosition);
    dialogparts::addEmoji(background_, kEmoji, kEmojiScale, kEmojiPosition);
    dialogparts::addText(background_, "If you leave now\nyou'll lose a life.", kTextSize, false,
                         kTextPosition);
    dialogparts::addPicture(background_, buttons_, kLeavePicture, kLeaveTag, kLeavePosition);
    return true;
}

void SPExitDialog::onClick(engine::Node* node) {
    if (node->getTag() == kLeaveTag) {
        // Set before hide(), because onDialogDidHide() reads it to tell leaving from closing.
        leave_ = true;
        hide();
    } else if (node->getTag() == dialogparts::kCloseTag) {
        hide();
    }
}

// Leaves leave_ as it is, so a dismissal without an earlier choice to leave posts nothing.
void SPExitDialog::dismiss() {
    hide();
}

void SPExitDialog::onDialogDidHide() {
    if (!leave_) return;
    auto* store = engine::UserDefault::getInstance();
    // Stored and flushed before the event goes out, so whoever handles the event already finds the
    // flag cleared.
    store->setBoolForKey(keys::SP_STARTED, false);
    store->flush();
    game_->sendCustomEvent(events::EVENT_SP_EXIT);
}
