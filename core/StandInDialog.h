// StandInDialog: the base of the dialogs that a screen already opens but whose content comes later.
// It shows the dialog's class name, so a player and a test can tell which one opened, and closes
// on its close button or the back key; it does nothing else.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class StandInDialog : public VDialog {
public:
    // The label that shows the dialog's name.
    static constexpr const char* kNameLabel = "standInName";

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }

protected:
    StandInDialog() = default;
    // The base build on the overlay, then the close button and the name.
    bool initStandIn(engine::LayerColor* overlay, const std::string& name);
};
