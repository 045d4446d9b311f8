/*
 * Shows the terms page, the advertising consent page or both in turn, and records the answer
 * before going to the home screen. Both pages come from buildPage(), which differs only in its
 * texts, button names and web view height. Accepting the terms replaces the page within the same
 * scene; either answer on the consent page ends in answer(). Buttons are told apart by name, and
 * buttons_, page_ and webView_ have to be reset together whenever a page is replaced.
 */
#include "social/PrivacyScene.h"

#include "bridge/PlatformBridge.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/LayerScene.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WebView.h"
#include "frontend/HomeScene.h"

namespace {

constexpr float kWidth = 800;
constexpr const char* kFont = "fonts/Roboto-Bold.ttf";
constexpr float kTitleSize = 66;
const engine::Color4B kTitleColour(77, 77, 77, 255);
constexpr float kTitleHeightShare = 0.935f;
constexpr float kWebX = 410;
constexpr float kWebWidth = 700;
constexpr float kWebHeightShare = 0.79f;
constexpr float kBottomShare = 0.11f;
constexpr float kWebRise = 170;
constexpr float kTextRise = 57.2f;
constexpr float kTextSize = 23;
const engine::Color4B kTextColour(106, 106, 106, 255);
constexpr float kButtonHeightShare = 0.055f;
constexpr float kDeclineX = 220;
constexpr float kAcceptX = 580;
constexpr const char* kDeclinePicture = "decline.png";
constexpr const char* kAcceptPicture = "rounded_accept.png";
constexpr float kSubtitleDrop = 70;
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";

constexpr const char* kTermsTitle = "Terms & Conditions";
// Taken off the web view's height. The consent page takes off 70 more than the terms page, which
// makes room for its subtitle.
constexpr float kTermsWebCut = 210;
constexpr const char* kTermsText =
    "We want you to know how our service works and why we need your\nregistration details. If "
    "you do not comply with these new terms we\nunfortunately cannot allow you to play the game. "
    "By agreeing,you\nconfirm you are over the age of 16 and accept our Terms of Use.";
constexpr const char* kAdTitle = "Ad Consent";
constexpr float kAdWebCut = 280;
constexpr const char* kAdSubtitle =
    "This app personalizes your advertising experience. Below is\na list of partners we use to "
    "provide relevant advertising messages.";
constexpr const char* kAdText =
    "By agreeing below, you are consenting to allow us to share your data\nwith our advertising "
    "partners in order to provide you with personalized\nadvertisements. I understand that I can "
    "withdraw my consent at any\ntime from within the Data Settings of the game.";

constexpr const char* kTermsAccept = "terms_accept";
constexpr const char* kTermsDecline = "terms_decline";
constexpr const char* kAccept = "accept";
constexpr const char* kDecline = "decline";

// Adds a centred label to the parent and returns it. The centring matters because the long texts
// carry their own line breaks, and the lines differ in length.
engine::Label* addText(engine::Node* parent, const std::string& text, float size,
                       const engine::Color4B& colour, const engine::Vec2& position) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(colour);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace

// The layer's constructor does no set-up; the result of setUp() goes along with the layer so that
// a failed one can be told from a finished one.
engine::Scene* PrivacyScene::createScene(bool adConsentOnly) {
    auto* layer = new PrivacyScene();
    return sceneWithLayer(layer, layer->setUp(adConsentOnly));
}

bool PrivacyScene::setUp(bool adConsentOnly) {
    if (!init()) return false;
    if (adConsentOnly) {
        showAdConsent();
    } else {
        showTermsAndConditions();
    }
    return true;
}

// Lays out one page by shares of the visible height, so it adapts to the screen. The width does
// not adapt: it is fixed at 800. The caller must set adConsentShown_ first, since the subtitle
// depends on it, and must have removed an earlier page, since page_ is simply overwritten.
void PrivacyScene::buildPage(const std::string& title, const std::string& path, float webHeightCut,
                             const std::string& text, const std::string& declineName,
                             const std::string& acceptName) {
    const float height = visibleHeight_;
    // The page lies under the overlay, so the dialogs and messages of the screen stay above it.
    page_ = engine::Node::create();
    addChild(page_);
    page_->addChild(
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kWidth, height));
    addText(page_, title, kTitleSize, kTitleColour,
            engine::Vec2(kWidth / 2, kTitleHeightShare * height));
    if (adConsentShown_) {
        addText(page_, kAdSubtitle, kTextSize, kTextColour,
                engine::Vec2(kWidth / 2, kTitleHeightShare * height - kSubtitleDrop));
    }
    webView_ = engine::WebView::create();
    webView_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // At a height of 1400 the terms view is 1106 - 210 = 896 tall. Its bottom edge sits at 154 +
    // 170 = 324, so it ends at 1220, under the title at 1309. The consent view is 826 tall and
    // ends at 1150, under the subtitle at 1239.
    webView_->setContentSize(engine::Size(kWebWidth, kWebHeightShare * height - webHeightCut));
    webView_->setPosition(kWebX, kBottomShare * height + kWebRise);
    webView_->setBackgroundTransparent();
    webView_->setScalesPageToFit(true);
    webView_->setAddressFont(kFont, kTextSize);
    webView_->setOnShouldStartLoading([](engine::WebView*, const std::string& url) {
        // Plain http links leave the game for the browser; the pages themselves stay here.
        if (url.rfind("http:", 0) == 0) {
            engine::Device::openURL(url);
            // False keeps the web view on its present page, as the link has already been handed to
            // the browser.
            return false;
        }
        return true;
    });
    page_->addChild(webView_);
    const std::string site = engine::Settings::getInstance().getString(settingkeys::DATA_SITE, "");
    // Without a data site the view stays blank, but the texts and buttons are still built, so the
    // player can answer.
    if (!site.empty()) webView_->loadURL(site + path);
    addText(page_, text, kTextSize, kTextColour,
            engine::Vec2(kWidth / 2, kBottomShare * height + kTextRise));
    const float buttonY = kButtonHeightShare * height;
    // Both pages use the same two pictures. The names passed in are what handleClick() uses to
    // tell a terms answer from a consent answer.
    for (const auto& [picture, x, name] : {std::tuple(kDeclinePicture, kDeclineX, declineName),
                                           std::tuple(kAcceptPicture, kAcceptX, acceptName)}) {
        engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(picture);
        button->setPosition(x, buttonY);
        button->setName(name);
        page_->addChild(button);
        buttons_.pushBack(button);
    }
}

// Gives nullptr before a page is built, and also for a name that belongs to the other page.
engine::Node* PrivacyScene::getButton(const std::string& name) const {
    return page_ ? page_->getChildByName(name) : nullptr;
}

void PrivacyScene::showTermsAndConditions() {
    adConsentShown_ = false;
    buildPage(kTermsTitle, kTermsPath, kTermsWebCut, kTermsText, kTermsDecline, kTermsAccept);
}

// Called either on a fresh scene, where page_ is still null, or after the terms were accepted,
// where the old page has to go first.
void PrivacyScene::showAdConsent() {
    // Emptied before the page is removed, so the old terms buttons do not stay in the list and
    // take taps beside the new ones.
    buttons_.clear();
    if (page_) page_->removeFromParent();
    page_ = nullptr;
    // The web view was a child of the removed page, so the pointer is cleared with it until
    // buildPage() sets a new one.
    webView_ = nullptr;
    adConsentShown_ = true;
    buildPage(kAdTitle, kAdConsentPath, kAdWebCut, kAdText, kDecline, kAccept);
}

// Expects the sender to be a node, as the cast is unchecked. A name that matches none of the four
// still plays the click but does nothing else.
void PrivacyScene::handleClick(engine::Ref* sender) {
    game_->playSound(kClickSound);
    const std::string name = static_cast<engine::Node*>(sender)->getName();
    if (name == kTermsAccept) {
        // The page under the finger goes: the new one is built once this touch is over.
        scheduleOnce([this](float) { showAdConsent(); }, 0, "PrivacyScene.adConsent");
        report("termsAndConditionsAccepted");
    } else if (name == kTermsDecline) {
        report("termsAndConditionsDecline");
        // Refusing the terms stores nothing and leaves the page where it is, so the player can
        // still accept after reading the message.
        engine::Device::showMessageBox(kTermsRefusal, "");
    } else if (name == kAccept) {
        answer(true);
    } else if (name == kDecline) {
        answer(false);
    }
}

// Declining the advertising consent ends the questions just as accepting does; only the value sent
// to the host and the reported event differ. Accepting the terms alone does not reach this method,
// so closing the app between the two pages leaves SHOW_TERMS unchanged.
void PrivacyScene::answer(bool accepted) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::SHOW_TERMS, false);
    // Stored at once: an answer lost to a closed app would ask the player again.
    store->flush();
    PCNotifyConsent(accepted ? 1 : 0);
    report(accepted ? "adConsentAccepted" : "adConsentDeclined");
    auto* director = engine::Director::getInstance();
    // Drops the scenes stacked above the root, then replaces the root itself, so the home scene is
    // the only one left. This matters when the page was opened from the data settings, over
    // whatever was on the stack.
    director->popToRootScene();
    director->replaceScene(HomeScene::createScene());
}

void PrivacyScene::report(const std::string& name) {
    // The text around the country code has no quotes of its own for the value; JsonText::quoted
    // supplies them. A code of DE gives {"userCountry": "DE"}.
    PCTrackEventDDNA(name, "{\"userCountry\": " + JsonText::quoted(PCGetCountryCode()) + "}");
}
