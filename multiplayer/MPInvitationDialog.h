// MPInvitationDialog: offers to accept or decline another player's challenge. For now it is the
// bare dialog that a screen opens for a pending invitation; the back key closes it.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class MPInvitationDialog : public VDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static MPInvitationDialog* createDialog(engine::LayerColor* overlay, const std::string& roomId,
                                            const std::string& opponentId,
                                            const std::string& opponentName, int xp, int icon);

    void dismiss() override { hide(); }

private:
    MPInvitationDialog() = default;
};
