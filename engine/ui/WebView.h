// WebView: a web page shown inside the game. This build has no browser engine: the stand-in
// keeps the address, decides each load through a page loader (by default every well-formed
// http, https or file address loads), and reports the result on the main thread in the next frame.
// A link followed from the page whose scheme is the interface scheme is not loaded but handed to
// the game through the interface callback; the game's own loadURL always loads. Given a font, the
// stand-in draws the address it shows in the middle of its box, so a person sees which page stands
// there.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class WebView : public Node {
public:
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;
    // Whether the address loads; tests replace it to script failures.
    using PageLoader = std::function<bool(const std::string& url)>;

    static WebView* create();
    ~WebView() override;

    void loadURL(const std::string& url);
    // A link followed inside the page (a tap in a real page): asks the should-start callback,
    // which may refuse it.
    void followLink(const std::string& url);
    const std::string& getURL() const { return url_; }
    void setJavascriptInterfaceScheme(const std::string& scheme) { scheme_ = scheme; }
    void setOnShouldStartLoading(std::function<bool(WebView*, const std::string&)> callback) {
        shouldStart_ = std::move(callback);
    }
    void setOnDidFinishLoading(UrlCallback callback) { finished_ = std::move(callback); }
    void setOnDidFailLoading(UrlCallback callback) { failed_ = std::move(callback); }
    void setOnJSCallback(UrlCallback callback) { interface_ = std::move(callback); }
    void setScalesPageToFit(bool fit) { scalesToFit_ = fit; }
    void setBackgroundTransparent() { transparent_ = true; }
    // The font the stand-in draws the address in; empty (the default) draws nothing.
    void setAddressFont(const std::string& fontFile, float fontSize);

    static void setPageLoader(PageLoader loader);
    // Loads still pending when the view is cleaned up (removed from its screen) report nothing.
    void cleanup() override;

private:
    WebView() = default;
    bool isInterfaceLink(const std::string& url) const;
    void showAddress();

    std::string url_;
    std::string addressFont_;
    float addressSize_ = 0;
    Node* address_ = nullptr;
    std::string scheme_;
    std::function<bool(WebView*, const std::string&)> shouldStart_;
    UrlCallback finished_;
    UrlCallback failed_;
    UrlCallback interface_;
    bool scalesToFit_ = false;
    bool transparent_ = false;
    // Cleared when the view is cleaned up or goes, so a load finishing later reports to nobody.
    std::shared_ptr<WebView*> alive_;
};

}  // namespace engine
