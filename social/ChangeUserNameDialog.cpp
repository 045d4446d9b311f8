#include "social/ChangeUserNameDialog.h"

ChangeUserNameDialog* ChangeUserNameDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new ChangeUserNameDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "ChangeUserNameDialog"));
}
