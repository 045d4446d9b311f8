// ChallengeCompletedDialog: celebrates one completed daily challenge and grants its reward, the
// definition's free auto-completes, when it is built: once per built dialog, so a dialog replaced
// by another before it hides has still given its reward. Its close and "awesome" buttons and the
// back key hide it; once hidden it posts "EVENT_CHECK_CHALLENGE_COMPLETE", on which the home screen
// shows the next queued one. For now it shows the heading, the card picture, the title and the
// reward; its animations come later.
//
// Thread rules: main thread only.
#pragma once

#include "core/VDialog.h"

class ChallengeCompletedDialog : public VDialog {
public:
    static constexpr int kAwesomeTag = 1;
    static constexpr const char* kHeading = "Challenge Complete!";
    static constexpr const char* kCompletedReport = "Daily Challenge Completed";
    static constexpr const char* kAllCompletedReport = "All Challenges Completed";
    // Cancels the scheduled expiry reminder.
    static constexpr int kCancelReminder = -1;

    // A built, autoreleased dialog for the definition index on the overlay; the caller shows it.
    static ChallengeCompletedDialog* createDialog(engine::LayerColor* overlay, int index);

    int getIndex() const { return index_; }

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

private:
    ChallengeCompletedDialog() = default;
    bool build(engine::LayerColor* overlay, int index);

    int index_ = 0;
};
