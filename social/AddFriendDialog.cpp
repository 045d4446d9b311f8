#include "social/AddFriendDialog.h"

AddFriendDialog* AddFriendDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new AddFriendDialog();
    return builtOrNull(dialog, dialog->initStandIn(overlay, "AddFriendDialog"));
}
