// CurrentLivesDialog: the five lives as hearts with refill gauges, the time until the next life
// returns, and a rewarded video that gives one back. The story and stage lists and the results
// screen open it from their hearts. It closes by itself once all five lives are there.
//
// Promises: each refresh frees the lives that are more than a minute overdue (only those), and
// frees all five when the next return lies beyond anything the lives clock can produce.
//
// Thread rules: main thread only.
#pragma once

#include <array>

#include "core/VGame.h"
#include "engine/base/Ref.h"
#include "engine/ui/ProgressBar.h"
#include "progression/LivesDialog.h"

class CurrentLivesDialog : public LivesDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static CurrentLivesDialog* createDialog(engine::LayerColor* overlay);

    float getGaugePercentage(int heart) const { return gauges_.at(heart)->getPercentage(); }

private:
    CurrentLivesDialog() = default;
    bool build(engine::LayerColor* overlay);
    void refresh() override;

    std::array<engine::RefPtr<engine::ProgressBar>, VGame::kLifeSlots> gauges_;
};
