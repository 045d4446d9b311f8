// AddFriendDialog: finds a player by reference number and challenges them. Until it is built it
// stands in with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class AddFriendDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static AddFriendDialog* createDialog(engine::LayerColor* overlay);

private:
    AddFriendDialog() = default;
};
