// SettingsDialog: the home screen's settings: push notifications and sound, the layout of the
// match's keyboard from a drop-down, and the account block: for a logged-in player the reference
// number with a button that sends it to a friend, the account logged in with and a log-out
// button; for a guest a login area. Once the host has asked for the advertising consent it also
// leads to the data settings.
//
// Promises:
// - A chosen layout reaches storage at once (the store is flushed), since a match may start
//   straight after; closing the dialog with the drop-down open stores nothing.
// - Its own click sound follows the sound setting as it is after the tap, so switching sound off
//   is silent and switching it on clicks.
// - No number is sent to a friend before one is assigned: until then the send button is dimmed
//   and takes no taps.
// - The log-out and the data settings replace this dialog at once (no pop-out, no after-hide);
//   nothing of it is touched after its removal.
// - After the guest's login area, the social login's success closes the dialog.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <string>

#include "core/VDialog.h"

class VLabel;

class SettingsDialog : public VDialog {
public:
    static constexpr int kPushTag = 1;
    static constexpr int kSoundTag = 2;
    static constexpr int kSendIdTag = 4;
    static constexpr int kLoginTag = 5;
    static constexpr int kLogoutTag = 6;
    static constexpr int kDataSettingsTag = 7;
    // The selector while the drop-down is closed, and while it is open.
    static constexpr int kSelectorClosedTag = 8;
    static constexpr int kSelectorOpenTag = 11;
    // The second and third lines of the open drop-down.
    static constexpr int kSecondLineTag = 9;
    static constexpr int kThirdLineTag = 10;

    static constexpr int kLayoutCount = 3;
    // By layout number: 0 QWERTY, 1 QWERTZ, 2 AZERTY.
    static const std::array<std::string, kLayoutCount> LAYOUT_NAMES;

    static constexpr const char* kCheckedPicture = "checkbox_checked.png";
    static constexpr const char* kUncheckedPicture = "checkbox_unchecked.png";
    static constexpr const char* kSelectorPicture = "keyboard_selected.png";
    static constexpr const char* kExpandedPicture = "keyboard_expanded.png";
    static constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
    static constexpr const char* kSoundReport = "soundToggle";
    static constexpr const char* kLoggedInPrefix = "Logged in with ";
    static constexpr float kLoggedInMaxWidth = 475;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static SettingsDialog* createDialog(engine::LayerColor* overlay);
    // The three layouts as the drop-down lists them, the stored one first.
    static std::array<int, kLayoutCount> getKeyboardOrder();

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void dismiss() override { hide(); }

    bool isDropDownOpen() const { return dropDownOpen_; }
    const std::string& getFormattedReferenceNumber() const { return formattedReferenceNumber_; }
    engine::Sprite* getPushCheckbox() const { return pushCheckbox_; }
    engine::Sprite* getSoundCheckbox() const { return soundCheckbox_; }
    engine::Sprite* getSelector() const { return selector_; }
    // 0: the chosen layout; 1 and 2: the other two while the drop-down is open.
    VLabel* getLayoutLabel(int line) const { return layoutLabels_[line]; }
    engine::Node* getLineArea(int line) const { return lineAreas_[line - 1]; }

private:
    SettingsDialog() = default;
    bool build(engine::LayerColor* overlay);
    void addSwitches();
    void addLayoutChooser();
    void addAccount();
    void addLoggedInRows();
    void openDropDown();
    void chooseLayout(int tag);
    // Takes this dialog off the overlay at once and shows the dialog that replaces it.
    template <class Dialog>
    void replaceWith();

    std::string formattedReferenceNumber_;
    bool loginRequested_ = false;
    bool dropDownOpen_ = false;
    engine::Sprite* pushCheckbox_ = nullptr;
    engine::Sprite* soundCheckbox_ = nullptr;
    engine::Sprite* selector_ = nullptr;
    std::array<VLabel*, kLayoutCount> layoutLabels_{};
    std::array<engine::Node*, kLayoutCount - 1> lineAreas_{};
};
