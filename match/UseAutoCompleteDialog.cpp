/*
 * Builds the offer panel and turns the player's tap into one answer. onClick records the choice in
 * accepted_ and starts hiding; onDialogDidHide then reads that flag to choose the event, so
 * listeners hear of it only once the dialog is gone. The word travels through static members:
 * s_Suggestion has to be filled before the player accepts, and s_Points is set before the event
 * goes out.
 */
#include "match/UseAutoCompleteDialog.h"

#include <tuple>

#include "core/EventNames.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/ui/NineSliceSprite.h"
#include "match/HintsEarnedDialog.h"
#include "match/WordHelper.h"

namespace {

const engine::Size kBackgroundSize(820, 500);
const engine::Vec2 kClosePosition(730, 420);
const engine::Color3B kTextColor(33, 33, 33);
constexpr const char* kTitle = "You missed a word!";
constexpr float kTitleSize = 57;
// Positions are in the background's space: x 410 is half its width of 820, which centres both
// texts and the accept button.
const engine::Vec2 kTitlePosition(410, 345);
constexpr const char* kQuestion = "Would you like to use an\nAuto Complete to save yourself?";
constexpr float kQuestionSize = 38;
const engine::Vec2 kQuestionPosition(410, 245);
constexpr const char* kAcceptPicture = "use-auto-complete.png";
const engine::Vec2 kAcceptPosition(410, 125);

}  // namespace

std::string UseAutoCompleteDialog::s_Suggestion;
std::string UseAutoCompleteDialog::s_StartingLetter;
int UseAutoCompleteDialog::s_Points = 0;

UseAutoCompleteDialog* UseAutoCompleteDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new UseAutoCompleteDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool UseAutoCompleteDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    // A new offer answers for its own turn only: no earlier video may accept it.
    HintsEarnedDialog::s_CallBackPending = false;
    background_->setPreferredSize(kBackgroundSize);
    addButton(kClosePicture, kClosePosition, kCloseTag);
    for (const auto& [text, size, position] :
         {std::tuple(kTitle, kTitleSize, kTitlePosition),
          std::tuple(kQuestion, kQuestionSize, kQuestionPosition)}) {
        VLabel* label = VLabel::create(text, size, true);
        label->setColor(kTextColor);
        label->setPosition(position);
        background_->addChild(label);
    }
    addButton(kAcceptPicture, kAcceptPosition, kAcceptTag);
    return true;
}

void UseAutoCompleteDialog::onClick(engine::Node* node) {
    // A tap while hiding would score the suggestion a second time.
    if (!isShown()) return;
    if (node->getTag() == kAcceptTag) {
        // Scored before hide(), so that s_Points is ready whenever hiding ends. The close button
        // skips this and leaves accepted_ false, which selects the rejection.
        s_Points = WordHelper::getInstance()->calculatePoints(s_Suggestion, true);
        accepted_ = true;
        hide();
    } else if (node->getTag() == kCloseTag) {
        hide();
    }
}

void UseAutoCompleteDialog::onDialogDidHide() {
    game_->sendCustomEvent(accepted_ ? events::EVENT_ACCEPT_USE_AUTO_COMPLETE
                                     : events::EVENT_REJECT_USE_AUTO_COMPLETE);
}
