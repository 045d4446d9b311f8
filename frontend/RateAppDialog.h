// RateAppDialog: asks the host for the store rating, or for a feedback message. Until it is built
// it stands in with its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class RateAppDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static RateAppDialog* createDialog(engine::LayerColor* overlay);

private:
    RateAppDialog() = default;
};
