// ChallengeCompletedDialog: celebrates one completed daily challenge and grants its reward. Until
// it is built it stands in with its name and the challenge's definition index, grants nothing, and
// when it hides posts "EVENT_CHECK_CHALLENGE_COMPLETE", so the home screen shows the next queued
// challenge as it will with the real dialog.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInDialog.h"

class ChallengeCompletedDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay for definition index, or nullptr; the caller
    // shows it.
    static ChallengeCompletedDialog* createDialog(engine::LayerColor* overlay, int index);

    int getIndex() const { return index_; }
    void onDialogDidHide() override;

private:
    ChallengeCompletedDialog() = default;

    int index_ = 0;
};
