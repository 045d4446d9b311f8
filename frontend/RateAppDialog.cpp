#include "frontend/RateAppDialog.h"

RateAppDialog* RateAppDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new RateAppDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "RateAppDialog"));
}
