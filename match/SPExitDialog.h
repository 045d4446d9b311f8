// SPExitDialog: asks the player whether to leave a single-player match, which costs a life. It
// never calls the match screen: once hidden after the player chose to leave it clears the
// match-in-progress flag (flushed at once) and posts "EVENT_SP_EXIT".
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

namespace engine {
class LayerColor;
}

class SPExitDialog : public VDialog {
public:
    static constexpr int kLeaveTag = 1;

    // Built on the overlay, autoreleased; nullptr when the build fails. The caller shows it.
    static SPExitDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override;
    void onDialogDidHide() override;

    bool isLeaving() const { return leave_; }

private:
    SPExitDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool leave_ = false;
};
