// ProfileDialog: a friend's card, opened from the statistics screen's markers: his picture, name,
// wins, losses and story progress from his cached profile, and a button that challenges him. Closed
// by its close button or the back key, it challenges nobody.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class ProfileDialog : public VDialog {
public:
    static constexpr int kChallengeTag = 1;
    // Stories' stages in all, for the story-progress percentage.
    static constexpr int kStoryStages = 72;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static ProfileDialog* createDialog(engine::LayerColor* overlay, const std::string& uID);

    // The story progress shown for a profile's "storyIndex", 0 to 100.
    static int storyPercentage(int storyIndex);

    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override;

    const std::string& getFriendId() const { return friendId_; }
    const std::string& getFriendName() const { return name_; }
    int getFriendXp() const { return xp_; }

private:
    ProfileDialog() = default;
    bool build(engine::LayerColor* overlay);

    std::string friendId_;
    std::string name_;
    int xp_ = 0;
};
