#include "social/LoginDialog.h"

LoginDialog* LoginDialog::createDialog(engine::LayerColor* overlay, bool) {
    auto* dialog = new LoginDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "LoginDialog"));
}
