// OutOfLivesDialog: shown instead of starting a match when no life is left: a beating heart, the
// time until a life returns, and a rewarded video that gives one back. It closes by itself as
// soon as a life is there or due, and on every life freed.
//
// Promises: when the next return lies beyond anything the lives clock can produce, its refresh
// frees all five lives; a long life period from the remote configuration is not such a case.
//
// Thread rules: main thread only.
#pragma once

#include "progression/LivesDialog.h"

class OutOfLivesDialog : public LivesDialog {
public:
    static constexpr const char* kHeartFirstFrame = "HeartBeat_OutofLives/Heartbeat_00030.png";
    static constexpr int kHeartFrames = 31;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static OutOfLivesDialog* createDialog(engine::LayerColor* overlay);

    void onNewCustomEvent(std::string name) override;

private:
    OutOfLivesDialog() = default;
    bool build(engine::LayerColor* overlay);
    void refresh() override;
};
