// VLayer: the base of the main layer of every full-screen screen but the splash. It carries the
// dialog overlay (dialogs are built on it, above the screen's content), the screen's buttons, the
// back key and the screen's end of the event bus, and frees the lives that are due every
// 2 seconds while the screen is up.
//
// Promises, while the layer is part of the running scene:
// - A touch that begins on one of the buttons (the first in list order whose box holds it) is
//   taken and swallowed, and reaches onClick when it also ends on that button; any other touch
//   is refused, so listeners below (a scroll view) still get it. With touch enabled off, every
//   touch is refused.
// - The back key goes to the dismiss() of the dialog on top of the overlay, else to
//   onBackButtonPressed().
// - Every name posted with VGame::sendCustomEvent reaches onNewCustomEvent, except the three the
//   base keeps for itself: a hint earned (opens HintsEarnedDialog), a custom message (takes every
//   dialog off the overlay at once and shows VMessagePopup; a tutorial the screen keeps there
//   stays) and a new challenge (checkPendingMPInvitations).
// Listeners and the lives check exist only while the layer is in the running scene.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/BusListener.h"
#include "core/ButtonList.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LayerColor;
}  // namespace engine

class VGame;

class VLayer : public engine::Layer {
public:
    static constexpr int kOverlayZOrder = 500;
    static constexpr int kTouchPriority = -3;
    static constexpr float kLivesCheckInterval = 2.0f;
    static constexpr const char* kLivesCheckKey = "VLayer.checkLives";

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Screens override these; the base versions do nothing.
    virtual void onClick(engine::Ref* node) {}
    virtual void onNewCustomEvent(std::string name) {}
    virtual void onBackButtonPressed() {}

    // Asks the host for a received challenge and, when there is a readable one, opens its dialog.
    // True when the dialog was shown.
    bool checkPendingMPInvitations();

    engine::LayerColor* getOverlay() const { return overlay_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    float getUIScale() const { return uiScale_; }

protected:
    VLayer();
    ~VLayer() override;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    ButtonList buttons_;
    engine::LayerColor* overlay_ = nullptr;
    VLayer* root_ = this;
    engine::RefPtr<engine::Node> selectedButton_;
    VGame* game_;
    float uiScale_;
    float visibleHeight_ = 0;
    int screenType_;
    bool touchEnabled_ = true;

private:
    void addTouchListener();
    void addBackKeyListener();
    void removeListeners();
    void onBusEvent(const std::string& name);
    void onBackKey();
    void showMessagePopup();

    BusListener bus_;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
};
