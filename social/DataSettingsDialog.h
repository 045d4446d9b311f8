// DataSettingsDialog: reached from the settings dialog once the host has asked for consent: the
// player can ask the host for the data kept about him, or answer the advertising consent again on
// its own page. Its close button returns to the settings dialog; the back key only hides it.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class DataSettingsDialog : public VDialog {
public:
    static constexpr int kMyDataTag = 1;
    static constexpr int kChangeConsentTag = 2;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static DataSettingsDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }

private:
    DataSettingsDialog() = default;
    bool build(engine::LayerColor* overlay);
};
