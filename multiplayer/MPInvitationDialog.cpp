#include "multiplayer/MPInvitationDialog.h"

MPInvitationDialog* MPInvitationDialog::createDialog(engine::LayerColor* overlay,
                                                     const std::string& roomId,
                                                     const std::string& opponentId,
                                                     const std::string& opponentName, int xp,
                                                     int icon) {
    auto* dialog = new MPInvitationDialog();
    return builtOrNull(dialog, dialog->initWithOverlay(overlay));
}
