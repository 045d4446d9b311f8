// ExitGameDialog: asks the player whether to leave an online match, which counts as two losses.
// Like every in-match dialog it never calls the match screen: once hidden after "Leave Game" it
// clears the match-in-progress flag (flushed at once) and posts "EVENT_MP_QUIT".
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

namespace engine {
class LayerColor;
}

class ExitGameDialog : public VDialog {
public:
    static constexpr int kKeepPlayingTag = 1;
    static constexpr int kLeaveTag = 2;

    // Built on the overlay, autoreleased; nullptr when the build fails. The caller shows it.
    static ExitGameDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override;
    void onDialogDidHide() override;

    bool isLeaving() const { return leave_; }

private:
    ExitGameDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool leave_ = false;
};
