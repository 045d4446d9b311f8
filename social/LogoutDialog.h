// LogoutDialog: confirms a log-out from the settings dialog. Until it is built it stands in
// with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class LogoutDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static LogoutDialog* createDialog(engine::LayerColor* overlay);

private:
    LogoutDialog() = default;
};
