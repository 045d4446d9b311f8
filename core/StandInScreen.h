// StandInScreen: the base of the screens that the game already leads to but whose content comes
// later. It shows the screen's class name and a back button; the button and the back key call
// leave(), where each screen goes back the way the player came.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VLayer.h"

class StandInScreen : public VLayer {
public:
    static constexpr const char* kNameLabel = "standInName";
    static constexpr int kBackTag = 1;

    void onClick(engine::Ref* node) override;
    void onBackButtonPressed() override { leave(); }

protected:
    StandInScreen() = default;
    // The base set-up, then the background, the name and the back button.
    bool initStandIn(const std::string& name);
    virtual void leave() = 0;
};
