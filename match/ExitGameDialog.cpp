/*
 * Lays out the dialog and turns its button taps into one of two outcomes. Each tag that onClick
 * knows hides the dialog; leave_ alone tells staying from leaving. onDialogDidHide reads that
 * flag, so the quit work waits until the dialog has gone.
 */
#include "match/ExitGameDialog.h"

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "match/DialogParts.h"

namespace {

constexpr float kHeight = 960;
const engine::Vec2 kClosePosition(730, 880);
const engine::Vec2 kTitlePosition(410, 790);
constexpr float kTitleSize = 100;
constexpr int kEmoji = 1;
constexpr float kEmojiScale = 1.1f;
const engine::Vec2 kEmojiPosition(410, 580);
constexpr float kTextSize = 54;
constexpr float kWarningWidth = 600;
const engine::Vec2 kWarningPosition(410, 380);
const engine::Vec2 kPleaPosition(410, 260);
const engine::Size kButtonSize(340, 80);
constexpr float kButtonTextSize = 36;
const engine::Vec2 kKeepPlayingPosition(225, 120);
const engine::Vec2 kLeavePosition(595, 120);

}  // namespace

ExitGameDialog* ExitGameDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new ExitGameDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool ExitGameDialog::build(engine::LayerColor* overlay) {
    // The base comes first, because everything below is added to background_ and most of it
    // registers in buttons_.
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(engine::Size(kBackgroundWidth, kHeight));
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    dialogparts::addText(background_, "Exit Game?", kTitleSize, true, kTitlePosition);
    dialogparts::addEmoji(background_, kEmoji, kEmojiScale, kEmojiPosition);
    dialogparts::addText(background_, "Leaving now will result in TWO losses!", kTextSize, false,
                         kWarningPosition)
        ->setMaxLineWidth(kWarningWidth);
    dialogparts::addText(background_, "Don't quit now!", kTextSize, false, kPleaPosition);
    dialogparts::addLabelledButton(background_, buttons_, "dialog-positive.png", kButtonSize,
                                   "Keep Playing", kButtonTextSize, kKeepPlayingTag,
                                   kKeepPlayingPosition);
    dialogparts::addLabelledButton(background_, buttons_, "dialog-negative.png", kButtonSize,
                                   "Leave Game", kButtonTextSize, kLeaveTag, kLeavePosition);
    return true;
}

void ExitGameDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case dialogparts::kCloseTag:
        case kKeepPlayingTag:
            hide();
            break;
        case kLeaveTag:
            // Set before hide(), so the flag already holds when onDialogDidHide runs, even if
            // hiding were to finish at once.
            leave_ = true;
            hide();
            break;
        default:
            break;
    }
}

void ExitGameDialog::dismiss() {
    hide();
}

void ExitGameDialog::onDialogDidHide() {
    // Without a tap on Leave Game nothing is stored or posted, so the close button, Keep Playing
    // and dismiss() leave the match running.
    if (!leave_) return;
    auto* store = engine::UserDefault::getInstance();
    // The flag is cleared and flushed before the event goes out, so whoever answers the event
    // finds the match already marked as ended.
    store->setBoolForKey(keys::MP_STARTED, false);
    store->flush();
    game_->sendCustomEvent(events::EVENT_MP_QUIT);
}
