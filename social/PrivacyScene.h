// PrivacyScene: the terms page and the advertising-consent page, shown when the host asks for the
// player's consent, both loaded from the maker's data-request site (the setting "web.dataSite")
// into web views. The terms can only be accepted to go on; the advertising consent is answered
// either way, the answer goes to the host and the home screen follows. Links to plain http
// addresses open outside the game. The back key does nothing here.
//
// Promises: an answer clears "show_terms" and reaches storage at once, so the next start does not
// ask again; until then every start after the splash opens this screen. Leaving for the home
// screen drops every scene below this one, so the screen it was pushed over goes too.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VLayer.h"

namespace engine {
class Node;
class Scene;
class WebView;
}  // namespace engine

class PrivacyScene : public VLayer {
public:
    static constexpr const char* kTermsPath = "/license";
    static constexpr const char* kAdConsentPath = "/ad_consent";
    static constexpr const char* kTermsRefusal =
        "If you do not comply with these new terms, we unfortunately cannot allow you to play the "
        "game.";

    // adConsentOnly: the advertising-consent page alone, without the terms page first.
    static engine::Scene* createScene(bool adConsentOnly);

    void showTermsAndConditions();
    void showAdConsent();
    // The four page buttons, told apart by their names.
    void handleClick(engine::Ref* sender);
    void onClick(engine::Ref* node) override { handleClick(node); }
    // The analytics report of the consent screens and the data settings, with the player's country.
    static void report(const std::string& name);

    engine::WebView* getWebView() const { return webView_; }
    // The page button of that name ("terms_accept", "accept", ...), or nullptr.
    engine::Node* getButton(const std::string& name) const;
    bool isShowingAdConsent() const { return adConsentShown_; }

private:
    PrivacyScene() = default;
    bool setUp(bool adConsentOnly);
    void buildPage(const std::string& title, const std::string& path, float webHeightCut,
                   const std::string& text, const std::string& declineName,
                   const std::string& acceptName);
    void answer(bool accepted);

    engine::Node* page_ = nullptr;
    engine::WebView* webView_ = nullptr;
    bool adConsentShown_ = false;
};
