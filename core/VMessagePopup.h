// VMessagePopup: the custom message that arrives with the host's game parameters (title, button
// text, button link, picture name in the key-value store), shown as a blue banner that slides up
// from the bottom. Its button opens a web address outside the game ("http…" links) or follows a
// deep link; its close sprite only closes it. The back key does nothing while it is up.
//
// Promises:
// - While shown it takes every touch before any other listener; its listener is tied to the
//   popup, so a popup removed without hiding (a new dialog, a new message) leaves no listener
//   behind, and it hears nothing while it is out of the running scene.
// - The picture is looked up only under "popup_icons/" and only for a plain file name: a name
//   with a path separator, or "." or "..", gives no picture.
// - Report texts are escaped JSON, whatever the stored link holds.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

namespace engine {
class Sprite;
}

class VMessagePopup : public VDialog {
public:
    static constexpr int kTouchPriority = -20;
    static constexpr const char* kIconFolder = "popup_icons/";
    static constexpr const char* kClickName = "click";
    static constexpr const char* kCloseName = "close";
    static constexpr float kSlideDistance = 770;

    // A built, autoreleased popup on the overlay, or nullptr when building failed; the caller
    // shows it.
    static VMessagePopup* createMessagePopup(engine::LayerColor* overlay);

    void onEnter() override;
    void onExit() override;
    bool show() override;
    bool hide() override;
    void onClick(engine::Node* node) override;

    engine::Sprite* getCloseSprite() const { return closeSprite_; }
    engine::Sprite* getButtonSprite() const { return buttonSprite_; }
    // The picture shown beside the title, or nullptr.
    engine::Sprite* getPicture() const { return picture_; }

private:
    VMessagePopup() = default;
    bool initPopup(engine::LayerColor* overlay);
    void choose(const std::string& name);
    void removeOwnListener();
    void afterHide();

    std::string chosen_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> ownListener_;
    engine::Sprite* closeSprite_ = nullptr;
    engine::Sprite* buttonSprite_ = nullptr;
    engine::Sprite* picture_ = nullptr;
};
