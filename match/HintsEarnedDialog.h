// HintsEarnedDialog: tells the player what a rewarded video earned. For now it is the bare dialog
// every screen opens when a hint is earned; the back key closes it.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class HintsEarnedDialog : public VDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static HintsEarnedDialog* createDialog(engine::LayerColor* overlay);

    void dismiss() override { hide(); }

private:
    HintsEarnedDialog() = default;
};
