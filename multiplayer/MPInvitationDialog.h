// MPInvitationDialog: offers to accept or decline another player's challenge. For now it is the
// bare dialog that a screen opens for a pending invitation, holding the invitation it was opened
// for; the back key closes it.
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

    const std::string& getRoomId() const { return roomId_; }
    const std::string& getOpponentId() const { return opponentId_; }
    const std::string& getOpponentName() const { return opponentName_; }
    int getXp() const { return xp_; }
    int getIcon() const { return icon_; }

private:
    MPInvitationDialog() = default;

    std::string roomId_;
    std::string opponentId_;
    std::string opponentName_;
    int xp_ = 0;
    int icon_ = 0;
};
