/*
 * Keeps the address of a page, asks a replaceable loader whether it loads, and reports the answer
 * through callbacks queued for the main thread. A followed link goes first to the interface
 * callback or the should-start check, and only then to loadURL(). Queued reports hold a weak
 * reference to a cell pointing at the view, which cleanup and destruction clear, so a late report
 * finds nobody.
 */
#include "engine/ui/WebView.h"

#include <memory>

#include "engine/base/MainThreadQueue.h"
#include "engine/ui/Label.h"

namespace engine {

namespace {

bool loadsByDefault(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "file://"}) {
        const std::string prefix = scheme;
        if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// One loader shared by all views.
WebView::PageLoader& pageLoader() {
    static WebView::PageLoader loader = loadsByDefault;
    return loader;
}

}  // namespace

WebView* WebView::create() {
    auto* view = initAndAutorelease(new WebView());
    view->alive_ = std::make_shared<WebView*>(view);
    return view;
}

WebView::~WebView() {
    if (alive_) *alive_ = nullptr;
}

void WebView::cleanup() {
    Node::cleanup();
    if (alive_) *alive_ = nullptr;
    // A fresh cell lets loads begun after the cleanup report again, while older ones stay silent.
    alive_ = std::make_shared<WebView*>(this);
}

void WebView::setPageLoader(PageLoader loader) {
    // An empty loader restores the default.
    pageLoader() = loader ? std::move(loader) : PageLoader(loadsByDefault);
}

bool WebView::isInterfaceLink(const std::string& url) const {
    // The colon must follow directly: scheme "game" matches "game:x" but not "games:x".
    return !scheme_.empty() && url.size() > scheme_.size() &&
           url.compare(0, scheme_.size(), scheme_) == 0 && url[scheme_.size()] == ':';
}

void WebView::setAddressFont(const std::string& fontFile, float fontSize) {
    addressFont_ = fontFile;
    addressSize_ = fontSize;
    showAddress();
}

void WebView::showAddress() {
    if (address_) address_->removeFromParent();
    address_ = nullptr;
    if (addressFont_.empty() || url_.empty()) return;
    Label* label = Label::createWithTTF(url_, addressFont_, addressSize_);
    label->setMaxLineWidth(getContentSize().width);
    label->setAlignment(TextHAlignment::CENTER);
    label->setTextColor(Color4B(90, 90, 90, 255));
    label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(label);
    address_ = label;
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    showAddress();
    const bool ok = pageLoader()(url);
    std::weak_ptr<WebView*> alive = alive_;
    performInMainThread([alive, url, ok] {
        auto view = alive.lock();
        if (!view || !*view) return;
        WebView* self = *view;
        if (ok && self->finished_) self->finished_(self, url);
        if (!ok && self->failed_) self->failed_(self, url);
    });
}

// An interface link is never loaded, even with no interface callback set.
void WebView::followLink(const std::string& url) {
    if (isInterfaceLink(url)) {
        if (interface_) interface_(this, url);
        return;
    }
    if (shouldStart_ && !shouldStart_(this, url)) return;
    loadURL(url);
}

}  // namespace engine
