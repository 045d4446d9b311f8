// SettingsDialog: sound, push, the keyboard layout and the account. Until it is built it stands in
// with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class SettingsDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static SettingsDialog* createDialog(engine::LayerColor* overlay);

private:
    SettingsDialog() = default;
};
