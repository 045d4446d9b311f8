// FeedbackDialog: asks the player for feedback, showing the support address (a setting); its
// send button makes the host compose a feedback message.
//
// Promises: the host is asked only once the dialog has hidden after the send button, so the
// dialog is gone when the host's screen opens; the close button, "no thanks", the back key, or a
// removal by the next dialog ask nothing. A tap during the pop-out changes nothing.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class FeedbackDialog : public VDialog {
public:
    static constexpr int kSendTag = 1;
    static constexpr int kNoThanksTag = 2;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static FeedbackDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

private:
    FeedbackDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool sendChosen_ = false;
};
