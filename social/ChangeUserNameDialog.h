// ChangeUserNameDialog: renames the player. Until it is built it stands in with its name and
// closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class ChangeUserNameDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static ChangeUserNameDialog* createDialog(engine::LayerColor* overlay);

private:
    ChangeUserNameDialog() = default;
};
