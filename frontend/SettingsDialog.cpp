#include "frontend/SettingsDialog.h"

SettingsDialog* SettingsDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new SettingsDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "SettingsDialog"));
}
