// DataSettingsDialog: the advertising-consent choices, reached from the settings dialog. Until it
// is built it stands in with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class DataSettingsDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static DataSettingsDialog* createDialog(engine::LayerColor* overlay);

private:
    DataSettingsDialog() = default;
};
