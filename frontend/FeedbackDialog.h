// FeedbackDialog: asks the host to compose a feedback message. Until it is built it stands in with
// its name and closes.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class FeedbackDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static FeedbackDialog* createDialog(engine::LayerColor* overlay);

private:
    FeedbackDialog() = default;
};
