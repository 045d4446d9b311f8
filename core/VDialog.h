// VDialog: the base of every modal dialog. A dialog is built on the overlay of the current screen
// (VLayer), replacing the dialog already there at once, so only one dialog is ever shown. While the
// dialog is part of the running scene, every name posted on the event bus reaches its
// onNewCustomEvent, through a listener attached to its background.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/BusListener.h"
#include "engine/Layer.h"

namespace engine {
class LayerColor;
}

class VGame;

class VDialog : public engine::Layer {
public:
    void onEnter() override;
    void onExit() override;

    // Dialogs override this; the base version does nothing.
    virtual void onNewCustomEvent(std::string name) {}

    engine::Node* getBackground() const { return background_; }

protected:
    VDialog();
    ~VDialog() override;

    // The base part of every dialog's build: takes the previous dialog off the overlay (without
    // its hide and its after-hide hook), then adds this dialog, centred, with an empty background
    // to which the dialog class adds its content.
    bool initWithOverlay(engine::LayerColor* overlay);

    engine::LayerColor* overlay_ = nullptr;
    engine::Node* background_ = nullptr;
    VGame* game_;

private:
    BusListener bus_;
};
