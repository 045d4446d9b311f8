// ChallengeResetDialog: the confirmation that takes the daily challenges dialog's place when the
// player resets a set that still holds an unfinished challenge. "Reset anyway" resets the set at
// once (the reset is free); the close button and the back key leave it as it is.
//
// Promises: whichever way it hides, once hidden it posts "EVENT_SHOW_DAILY_CHALLENGES", so the
// home screen brings one challenges dialog back, which after a reset draws a new set. It hides on
// the "EVENT_RESET_CHALLENGE" its reset posts; a second tap while it hides resets nothing more.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class ChallengeResetDialog : public VDialog {
public:
    static constexpr int kResetAnywayTag = 1;
    static constexpr const char* kTitle = "Daily Reset";
    static constexpr const char* kMessage =
        "You still have\nunfinished quests.\n\nStill want to reset?";

    // A built, autoreleased confirmation on the overlay; the caller shows it.
    static ChallengeResetDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }

private:
    ChallengeResetDialog() = default;
    bool build(engine::LayerColor* overlay);
};
