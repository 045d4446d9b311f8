// UseAutoCompleteBuyDialog: the missed-word offer when the player has no hint left. It offers a
// rewarded video that earns one; while the video runs the dialog stays up, and when it has been
// watched the HintsEarnedDialog that follows replaces this one and accepts the suggestion when it
// closes. Closing this dialog declines: once hidden it posts "EVENT_REJECT_USE_AUTO_COMPLETE",
// once, and withdraws the acceptance its video would have given, so a video that completes later
// only adds its hint. Replaced by a newer dialog, it posts nothing.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class UseAutoCompleteBuyDialog : public VDialog {
public:
    static constexpr int kVideoTag = 1;
    static constexpr const char* kVideoTrigger = "VIDEO_TO_SOLVE";

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static UseAutoCompleteBuyDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }
    void onDialogDidHide() override;

private:
    UseAutoCompleteBuyDialog() = default;
    bool build(engine::LayerColor* overlay);
};
