#include "multiplayer/MPInvitationDialog.h"

MPInvitationDialog* MPInvitationDialog::createDialog(engine::LayerColor* overlay,
                                                     const std::string& roomId,
                                                     const std::string& opponentId,
                                                     const std::string& opponentName, int xp,
                                                     int icon) {
    auto* dialog = new MPInvitationDialog();
    dialog->roomId_ = roomId;
    dialog->opponentId_ = opponentId;
    dialog->opponentName_ = opponentName;
    dialog->xp_ = xp;
    dialog->icon_ = icon;
    return builtOrNull(dialog, dialog->initWithOverlay(overlay));
}
