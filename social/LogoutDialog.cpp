#include "social/LogoutDialog.h"

LogoutDialog* LogoutDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new LogoutDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "LogoutDialog"));
}
