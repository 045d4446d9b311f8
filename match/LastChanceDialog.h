// LastChanceDialog: the single-player last chance, one more turn for a rewarded video. It never
// calls the match screen: once hidden it posts "EVENT_START_TIMER" when the video was watched to
// the end, else "EVENT_SKIP_LAST_CHANCE". Only a completed video that this offer started counts.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

namespace engine {
class LayerColor;
}

class LastChanceDialog : public VDialog {
public:
    static constexpr int kWatchVideoTag = 1;
    static constexpr int kDeclineTag = 2;
    static constexpr const char* kVideoTrigger = "LAST_CHANCE";
    static constexpr const char* kVideoPlacement = "DEEPLINK";

    // Built on the overlay, autoreleased; nullptr when the build fails. The caller shows it.
    static LastChanceDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void dismiss() override;
    void onDialogDidHide() override;

    bool isTaken() const { return taken_; }

private:
    LastChanceDialog() = default;
    bool build(engine::LayerColor* overlay);

    bool taken_ = false;
};
