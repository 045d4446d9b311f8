// LevelLockedDialog: the picture notice shown when the player taps a story that is still locked.
// Only its close button and the back key close it; the picture takes no taps.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class LevelLockedDialog : public VDialog {
public:
    static constexpr const char* kPicture = "locked-dialog.png";

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static LevelLockedDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }

private:
    LevelLockedDialog() = default;
    bool build(engine::LayerColor* overlay);
};
