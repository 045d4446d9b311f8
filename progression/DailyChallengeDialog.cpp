#include "progression/DailyChallenge.h"

DailyChallenge* DailyChallenge::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new DailyChallenge();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "DailyChallenge"));
}
