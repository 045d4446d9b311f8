// LoginDialog: asks a guest to log in; forMultiplayer says which screen a login leads to (the
// lobby, else statistics). Until it is built it stands in with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class LoginDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static LoginDialog* createDialog(engine::LayerColor* overlay, bool forMultiplayer);

    bool isForMultiplayer() const { return forMultiplayer_; }

private:
    LoginDialog() = default;

    bool forMultiplayer_ = false;
};
