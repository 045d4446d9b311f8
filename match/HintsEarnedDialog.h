// HintsEarnedDialog: shows what a rewarded video earned and the player's new total of hints, and
// offers a further video at most four times in a run of the game. Every screen opens it when a
// hint is earned. After the out-of-auto-completes dialog's video it also answers that offer: the
// first one to close without asking for another video posts "EVENT_ACCEPT_USE_AUTO_COMPLETE",
// once, after hiding; one replaced by a newer dialog posts nothing and leaves the answer to the
// next. Opened by any other reward it posts nothing.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class HintsEarnedDialog : public VDialog {
public:
    static constexpr int kEarnAnotherTag = 1;
    static constexpr int kEarnAnotherOffers = 4;
    static constexpr const char* kEarnAnotherTrigger = "FREE_AUTOCOMPLETE";
    static constexpr const char* kVideoPlacement = "VIDEO_FOR_AUTOCOMPLETE";

    // How many times the earn-another button has been offered in this run; never reset.
    static int s_ShownCount;
    // Set while the out-of-auto-completes dialog's video may still accept its suggestion.
    static bool s_CallBackPending;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static HintsEarnedDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }
    void onDialogDidHide() override;

private:
    HintsEarnedDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool earnAnother_ = false;
};
