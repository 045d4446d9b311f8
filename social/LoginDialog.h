// LoginDialog: asks a guest to log in before the multiplayer lobby (or the statistics screen): the
// log-in button asks the host for the social login, the guest button goes on without one, and two
// links under them open the privacy policy and the licence agreement of the maker's web site (the
// setting "web.site") outside the game.
//
// Promises: once hidden it leads on only when the player went on as a guest or logged in (for the
// lobby it posts "EVENT_SHOW_MP_SCENE"); closed, it leads nowhere. After a login it hides
// 1.5 seconds after the last update of the player's data; when no update comes within 5 seconds of
// the login it hides anyway and leads on, so an invisible dialog never holds the screen.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class LoginDialog : public VDialog {
public:
    static constexpr int kLoginTag = 1;
    static constexpr int kGuestTag = 2;
    static constexpr int kPrivacyTag = 3;
    static constexpr int kLicenceTag = 4;
    static constexpr const char* kPrivacyPath = "/privacy_policy.php";
    static constexpr const char* kLicencePath = "/license-agreement.php";
    static constexpr float kSettleDelay = 1.5f;
    static constexpr const char* kSettleKey = "show-stats";
    static constexpr float kConnectedWaitLimit = 5.0f;

    // forMultiplayer: leads on to the lobby (else to the statistics screen). A built,
    // autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static LoginDialog* createDialog(engine::LayerColor* overlay, bool forMultiplayer);

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void onDialogDidHide() override;
    void dismiss() override { hide(); }
    // Whether a login leads on to the lobby rather than to statistics.
    bool isForMultiplayer() const { return forMultiplayer_; }

private:
    LoginDialog() = default;
    bool build(engine::LayerColor* overlay, bool forMultiplayer);
    void openPage(const char* path);

    bool proceed_ = false;
    bool forMultiplayer_ = false;
};
