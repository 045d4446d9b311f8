#include "social/LoginDialog.h"

LoginDialog* LoginDialog::createDialog(engine::LayerColor* overlay, bool forMultiplayer) {
    auto* dialog = new LoginDialog();
    dialog->forMultiplayer_ = forMultiplayer;
    return builtOrNull(dialog, dialog->initStandIn(overlay, "LoginDialog"));
}
