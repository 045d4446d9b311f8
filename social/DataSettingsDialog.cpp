#include "social/DataSettingsDialog.h"

DataSettingsDialog* DataSettingsDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new DataSettingsDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "DataSettingsDialog"));
}
