#include "social/ProfileDialog.h"

ProfileDialog* ProfileDialog::createDialog(engine::LayerColor* overlay, const std::string& uID) {
    auto* dialog = new ProfileDialog();
    dialog->uID_ = uID;
    return builtOrNull(dialog, dialog->initStandIn(overlay, "ProfileDialog " + uID));
}
