// VDialog: the base of every modal dialog. A dialog is built on the overlay of the current screen
// (VLayer), replacing the dialog already there at once, so only one dialog is ever shown. The base
// gives every dialog its white rounded background, the pop-in and pop-out with their sounds, the
// dimming of the overlay, and, while it is part of the running scene, a touch listener that takes
// every touch before the screens do (reporting taps on its buttons to onClick) and a bus listener
// attached to its background that passes every posted name to onNewCustomEvent.
//
// Promises:
// - show() and hide() each start once: a second call, or hide() on a dialog never shown, changes
//   nothing and returns false, so the after-hide hook runs at most once.
// - A dialog removed without hiding (by the next dialog's build, or by the screen making room for
//   the message popup) never runs onDialogDidHide.
// - A tap is reported only when it begins and ends on the same button; a button tagged
//   ButtonList::kInactiveTag is never reported.
//
// Each dialog class adds its own build on an overlay, calling initWithOverlay first, and a static
// createDialog handing out the built dialog autoreleased; the caller shows it. The back key calls
// dismiss(); dialogs that close on it override dismiss to hide.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/BusListener.h"
#include "core/ButtonList.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class NineSliceSprite;
class Sprite;
}  // namespace engine

class VGame;

class VDialog : public engine::Layer {
public:
    static constexpr int kTouchPriority = -14;
    static constexpr const char* kOpenSound = "sounds/GSpar_Popup_Open.mp3";
    static constexpr const char* kCloseSound = "sounds/GSpar_Popup_Close.mp3";
    static constexpr const char* kBackgroundPicture = "dialog.png";
    static constexpr float kBackgroundWidth = 820;
    static constexpr float kBackgroundHeight = 1080;
    // The close button most dialogs carry in a corner of their background, and its tag.
    static constexpr const char* kClosePicture = "dialog-close.png";
    static constexpr int kCloseTag = 0;

    void onEnter() override;
    void onExit() override;

    // True when it started showing.
    virtual bool show();
    // True when it started hiding; once the pop-out ends, onDialogDidHide runs and the dialog is
    // removed.
    virtual bool hide();
    // Dialogs override these; the base versions do nothing.
    virtual void onClick(engine::Node* node) {}
    virtual void onNewCustomEvent(std::string name) {}
    virtual void onDialogDidHide() {}
    virtual void dismiss() {}

    bool isShown() const { return shown_; }
    engine::NineSliceSprite* getBackground() const { return background_; }
    // The background's scale while shown, by screen type.
    float getShownScale() const { return scale_; }

protected:
    VDialog();
    ~VDialog() override;

    // The base part of every dialog's build: takes the previous dialog off the overlay (without
    // its pop-out, its sound or its after-hide hook), then adds this dialog, centred on the
    // overlay, with the hidden background to which the dialog class adds its content.
    bool initWithOverlay(engine::LayerColor* overlay);
    // The end of every createDialog: the dialog autoreleased when its build succeeded, else
    // deleted and nullptr.
    template <class T>
    static T* builtOrNull(T* dialog, bool built) {
        if (!built) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    // A button of a sprite frame on the background, tested after the buttons added before it.
    engine::Sprite* addButton(const std::string& frameName, const engine::Vec2& position, int tag);
    // Fades the overlay, replacing a fade still running, so the last dialog to start one decides
    // how dark the screen ends.
    void fadeOverlay(float duration, std::uint8_t opacity);

    bool shown_ = false;
    engine::RefPtr<engine::Node> selectedButton_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    float scale_;
    engine::LayerColor* overlay_ = nullptr;
    engine::NineSliceSprite* background_ = nullptr;
    ButtonList buttons_;
    VGame* game_;

private:
    void addTouchListener();
    void removeTouchListener();

    BusListener bus_;
};
