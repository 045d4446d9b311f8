/*
 * Builds the dialog that shows the hints just earned and the player's total, and decides what
 * follows once it has closed. A tap only records the choice and hides the dialog; the video or the
 * acceptance event starts in onDialogDidHide. Two static values outlast the single dialog: the
 * count of further offers made, and whether a suggestion still waits for its answer.
 */
#include "match/HintsEarnedDialog.h"

#include <string>
#include <tuple>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/base/Value.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
constexpr const char* kPicture = "auto-correct-dialog.png";
const engine::Vec2 kPicturePosition(410, 615.6f);
constexpr float kPictureScale = 1.05f;
const engine::Color3B kNumberColor(232, 72, 85);
constexpr float kEarnedSize = 72;
const engine::Vec2 kEarnedPosition(639.6f, 901.8f);
constexpr float kTotalSize = 84;
const engine::Vec2 kTotalPosition(418.2f, 345.6f);
constexpr const char* kEarnAnotherPicture = "earn-another-button.png";
const engine::Vec2 kEarnAnotherPosition(410, 172.8f);
// Shown as "+1" when no earned amount has been stored.
constexpr int kDefaultHintsEarned = 1;

}  // namespace

int HintsEarnedDialog::s_ShownCount = 0;
bool HintsEarnedDialog::s_CallBackPending = false;

HintsEarnedDialog* HintsEarnedDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new HintsEarnedDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool HintsEarnedDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    addButton(kClosePicture, kClosePosition, kCloseTag);

    engine::Sprite* picture = engine::Sprite::create(kPicture);
    picture->setPosition(kPicturePosition);
    picture->setScale(kPictureScale);
    background_->addChild(picture);

    const int earned = engine::UserDefault::getInstance()->getIntegerForKey(keys::HINTS_EARNED,
                                                                            kDefaultHintsEarned);
    const int total = engine::valueForKey(game_->getUserData(), keys::USER_FREE_HINTS).asInt();
    // Both entries must deduce to the same tuple type for the braced list to compile, so each text
    // is a std::string and each size a float.
    for (const auto& [text, size, position] :
         {std::tuple("+" + std::to_string(earned), kEarnedSize, kEarnedPosition),
          std::tuple(std::to_string(total), kTotalSize, kTotalPosition)}) {
        VLabel* label = VLabel::create(text, size, true);
        label->setColor(kNumberColor);
        label->setPosition(position);
        background_->addChild(label);
    }

    // The offer counts when the button is added, not when it is tapped. Once s_ShownCount reaches
    // 4, later dialogs leave the button out.
    if (s_ShownCount < kEarnAnotherOffers && PCIsRewardVideoAvailable()) {
        addButton(kEarnAnotherPicture, kEarnAnotherPosition, kEarnAnotherTag);
        ++s_ShownCount;
    }
    return true;
}

void HintsEarnedDialog::onClick(engine::Node* node) {
    if (!isShown()) return;
    if (node->getTag() == kEarnAnotherTag) {
        // Must be set before hide(), because onDialogDidHide reads it to choose between the video
        // and the answer.
        earnAnother_ = true;
        hide();
    } else if (node->getTag() == kCloseTag) {
        hide();
    }
}

void HintsEarnedDialog::onDialogDidHide() {
    if (earnAnother_) {
        // The dialog that the next video opens answers the pending offer instead.
        PCWatchRewardVideo(kEarnAnotherTrigger, kVideoPlacement);
        // Returns with s_CallBackPending untouched, so the waiting suggestion passes on to a later
        // dialog.
        return;
    }
    if (!s_CallBackPending) return;
    // Cleared before the event is sent, so one pending suggestion gets one acceptance.
    s_CallBackPending = false;
    game_->sendCustomEvent(events::EVENT_ACCEPT_USE_AUTO_COMPLETE);
}
