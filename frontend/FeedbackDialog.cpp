#include "frontend/FeedbackDialog.h"

FeedbackDialog* FeedbackDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new FeedbackDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "FeedbackDialog"));
}
