// VLayer: the base of the main layer of every full-screen screen but the splash. It carries the
// dialog overlay (dialogs are built on it, above the screen's content) and the screen's end of the
// event bus: while the layer is part of the running scene, every name posted with
// VGame::sendCustomEvent reaches onNewCustomEvent, except the three names the base keeps for
// itself (a hint earned, a custom message, a new challenge), which a screen never sees.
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

class VLayer : public engine::Layer {
public:
    static constexpr int kOverlayZOrder = 500;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Screens override these; the base versions do nothing.
    virtual void onClick(engine::Ref* node) {}
    virtual void onNewCustomEvent(std::string name) {}
    virtual void onBackButtonPressed() {}

    engine::LayerColor* getOverlay() const { return overlay_; }

protected:
    VLayer();
    ~VLayer() override;

    engine::LayerColor* overlay_ = nullptr;
    VLayer* root_ = this;
    VGame* game_;
    int screenType_;

private:
    void onBusEvent(const std::string& name);

    BusListener bus_;
};
