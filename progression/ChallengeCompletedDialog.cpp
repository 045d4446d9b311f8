#include "progression/ChallengeCompletedDialog.h"

#include <string>

#include "core/EventNames.h"
#include "core/VGame.h"

ChallengeCompletedDialog* ChallengeCompletedDialog::createDialog(engine::LayerColor* overlay,
                                                                 int index) {
    auto* dialog = new ChallengeCompletedDialog();
    dialog->index_ = index;
    return builtOrNull(
        dialog, dialog->initStandIn(overlay, "ChallengeCompletedDialog " + std::to_string(index)));
}

void ChallengeCompletedDialog::onDialogDidHide() {
    game_->sendCustomEvent(events::EVENT_CHECK_CHALLENGE_COMPLETE);
}
