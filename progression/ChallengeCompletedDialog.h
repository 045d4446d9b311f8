// ChallengeCompletedDialog: celebrates one completed daily challenge, taken off the queue of
// completed challenges, and grants its reward, the definition's free auto-completes, when it is
// built. The stars of its rarity play over the heading, the card picture, the title, the reward
// and the "awesome" button, which pop in one after another; a legendary one adds lightning. When
// the whole active set is completed it reports so and cancels the expiry reminder. Its close and
// "awesome" buttons and the back key hide it; once hidden it posts
// "EVENT_CHECK_CHALLENGE_COMPLETE", on which the home screen shows the next queued one.
//
// Promises: the reward of a queue entry is granted once, however often a dialog is built for it
// (a dialog replaced by another before it hides has still given its reward); a dialog for an
// index that was never taken off the queue grants nothing.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class ChallengeCompletedDialog : public VDialog {
public:
    static constexpr int kAwesomeTag = 1;
    static constexpr const char* kHeading = "Challenge Complete!";
    static constexpr const char* kCompletedReport = "Daily Challenge Completed";
    static constexpr const char* kAllCompletedReport = "All Challenges Completed";
    // Cancels the scheduled expiry reminder.
    static constexpr int kCancelReminder = -1;
    static constexpr const char* kStarsName = "stars";
    static constexpr const char* kLightningName = "lightning";

    // A built, autoreleased dialog for the definition index on the overlay; the caller shows it.
    static ChallengeCompletedDialog* createDialog(engine::LayerColor* overlay, int index);

    int getIndex() const { return index_; }
    // The stars animation of a rarity; its name is also what the completion report carries.
    static const char* starsFor(const std::string& rarity);

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

private:
    ChallengeCompletedDialog() = default;
    bool build(engine::LayerColor* overlay, int index);
    void addStars(const std::string& stars);

    int index_ = 0;
};
