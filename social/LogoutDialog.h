// LogoutDialog: confirms a log-out from the settings dialog. Logging out forgets the account (the
// player id, the reference number and the logged-in text) and saves that at once; everything the
// player earned stays, so the next login's restore merges it with the account's cloud record.
// The host is not told.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class LogoutDialog : public VDialog {
public:
    static constexpr int kCancelTag = 0;
    static constexpr int kLogOutTag = 1;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static LogoutDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }

private:
    LogoutDialog() = default;
    bool build(engine::LayerColor* overlay);
};
