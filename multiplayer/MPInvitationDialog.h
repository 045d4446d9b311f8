// MPInvitationDialog: another player's challenge, offered to accept or decline. Accepting ends any
// match-server connection without notice and joins the challenger's room through match-making.
// Every other way out (decline, the close button, the back key) keeps the invitation in the
// key-value store for the lobby, which lists the challenger first with an accept button for a short
// while, asks for one flush, and arms the automatic decline that tells the challenger later.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class MPInvitationDialog : public VDialog {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kAcceptTag = 1;
    static constexpr int kDeclineTag = 2;

    static constexpr const char* kTitle = "You\u2019ve Been Challenged!";
    static constexpr const char* kQuestion = "Would you like to play?";

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static MPInvitationDialog* createDialog(engine::LayerColor* overlay, const std::string& roomId,
                                            const std::string& opponentId,
                                            const std::string& opponentName, int xp, int icon);

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

    const std::string& getRoomId() const { return roomId_; }
    const std::string& getOpponentId() const { return opponentId_; }
    const std::string& getOpponentName() const { return opponentName_; }
    int getXp() const { return xp_; }
    int getIcon() const { return icon_; }

private:
    MPInvitationDialog() = default;
    bool build(engine::LayerColor* overlay);

    std::string roomId_;
    std::string opponentId_;
    std::string opponentName_;
    int xp_ = 0;
    int icon_ = 0;
    int closedBy_ = kCloseTag;
};
