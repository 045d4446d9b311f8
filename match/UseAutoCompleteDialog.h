// UseAutoCompleteDialog: the missed-word offer while the player has hints left. It offers to play
// the suggestion the keyboard stored for the missed turn; accepting scores it as the player's word.
// It never acts on the match itself: once it has hidden it posts "EVENT_ACCEPT_USE_AUTO_COMPLETE"
// or "EVENT_REJECT_USE_AUTO_COMPLETE", exactly one of them, and nothing when a newer dialog
// replaces it. The hint is spent by the match screen when it plays the suggestion.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class UseAutoCompleteDialog : public VDialog {
public:
    static constexpr int kAcceptTag = 1;

    // The word on offer and the start letter of the missed turn, set by the keyboard.
    static std::string s_Suggestion;
    static std::string s_StartingLetter;
    // The points of the accepted suggestion, set when the player accepts.
    static int s_Points;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static UseAutoCompleteDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void dismiss() override { hide(); }
    void onDialogDidHide() override;

private:
    UseAutoCompleteDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool accepted_ = false;
};
