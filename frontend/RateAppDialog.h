// RateAppDialog: the rate-the-app prompt: one large picture holding the artwork and its buttons,
// with two invisible hotspots over it, one that asks the host for the store rating and one that
// opens the feedback message. The host is called only once the dialog has hidden, so the dialog
// is gone when the host's screen opens; a tap during the pop-out changes nothing, and a dialog
// removed by the next one calls nothing.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class RateAppDialog : public VDialog {
public:
    static constexpr int kRateTag = 1;
    static constexpr int kFeedbackTag = 2;
    static constexpr const char* kRateTrigger = "DIALOG";

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static RateAppDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

private:
    RateAppDialog() = default;
    bool build(engine::LayerColor* overlay);

    int tapped_ = kCloseTag;
};
