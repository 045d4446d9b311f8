#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VMessagePopup.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "rapidjson/document.h"
#include "tests/core/ScreenFixture.h"

namespace {

using screentest::box;
using screentest::Log;
using screentest::ScreenFixture;
using screentest::TestDialog;

// A fixed time lets the report bodies be compared exactly.
constexpr char kTimeStamp[] = "2026-01-01 00:00:00";

class MessagePopup : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Covers the area from (0, 0) to (800, 1200), so a tap that gets past the popup is logged
        // as a click on 9.
        screen_->addButton(box(0, 0, 800, 1200, 9));
        GameLinks links;
        links.getTimeStamp = [] { return std::string(kTimeStamp); };
        links.trackEventDDNA = [this](const std::string& name, const std::string& body) {
            reports_.push_back({name, body});
        };
        links.handleDDNADeepLink = [this](const std::string& link) {
            log_.push_back("deep link " + link);
        };
        GameLinks::install(std::move(links));
        auto device = std::make_unique<engine::RecordingDeviceServices>();
        // Ownership moves to Device on the next line, so this plain pointer is valid until
        // TearDown takes the services away.
        device_ = device.get();
        engine::Device::setServices(std::move(device));
    }

    void TearDown() override {
        engine::Device::setServices(nullptr);
        ScreenFixture::TearDown();
    }

    // What the popup did after hiding: the test log, then the addresses opened outside the game.
    Log done() const {
        // The two kinds are joined one after the other, so the result does not tell which of them
        // happened first.
        Log seen = log_;
        for (const std::string& url : device_->urls) seen.push_back("open " + url);
        return seen;
    }

    // Has to be called before showMessage, because the popup takes its content from the store.
    void setMessage(const std::string& link, const std::string& image = "") {
        auto* store = engine::UserDefault::getInstance();
        store->setStringForKey(keys::CM_TITLE_TEXT, "Spring words are here");
        store->setStringForKey(keys::CM_BUTTON_TEXT, "Play");
        store->setStringForKey(keys::CM_BUTTON_LINK, link);
        store->setStringForKey(keys::CM_IMAGE_LINK, image);
    }

    // The popup the screen shows for a custom message, slid fully in.
    VMessagePopup* showMessage() {
        post(events::EVENT_SHOW_MESSAGE_POPUP);
        // Gives null when the last child is some other kind of node.
        auto* popup = dynamic_cast<VMessagePopup*>(overlay()->getChildren().back());
        harness_.advance(0.5f);
        return popup;
    }

    // The members of a report's body, read back as JSON.
    static std::vector<std::string> members(const std::string& body, const char* first,
                                            const char* second) {
        // Going through a real parser proves that the body is valid JSON, even with a quote or a
        // line break in the link.
        rapidjson::Document document;
        document.Parse(body.c_str());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() != 2 ||
            !document[first].IsString() || !document[second].IsString()) {
            // The raw body becomes part of the result, so the failed comparison prints it.
            return {"unreadable: " + body};
        }
        return {document[first].GetString(), document[second].GetString()};
    }

    struct Report {
        std::string name, body;
    };
    std::vector<Report> reports_;
    engine::RecordingDeviceServices* device_ = nullptr;
};

TEST_F(MessagePopup, ReplacesWhateverTheOverlayHoldsAtOnceAndSlidesIn) {
    TestDialog* dialog = showDialog("dialog");
    // Keeps the dialog alive after the overlay drops it, so a late call of its hook would still
    // reach the log.
    engine::RefPtr<TestDialog> kept = dialog;
    // A link from outside with a quote and a control character in it.
    const std::string link = "gsp://offer?\"x\"\n";
    setMessage(link);
    // Drops the sounds of the first dialog, so the list below holds the popup's alone.
    sounds_.log.clear();

    VMessagePopup* popup = showMessage();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(overlay()->getChildren(), (std::vector<engine::Node*>{popup}));
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->getBackground()->getPosition(), engine::Vec2(400, 370));
    EXPECT_EQ(overlay()->getOpacity(), 180);
    harness_.advance(1);
    // Neither the removed dialog's hook nor the screen ever heard of it.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{"play sounds/GSpar_Popup_Open.mp3"}));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].name, "cmShown");
    // The link must come back character for character, which needs its quote and line break to be
    // escaped in the body.
    EXPECT_EQ(members(reports_[0].body, "cmDeepLinkShown", "cmShownTimestamp"),
              (std::vector<std::string>{link, kTimeStamp}));
}

TEST_F(MessagePopup, OnlyTheButtonAndTheCloseSpriteAnswer) {
    enum class Tap { BUTTON, CLOSE };
    struct Case {
        const char* what;
        std::string link;
        Tap tap;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"web address",
         "https://example.org/spring",
         Tap::BUTTON,
         {"open https://example.org/spring"}},
        {"deep link", "gsp://dailychallenge", Tap::BUTTON, {"deep link gsp://dailychallenge"}},
        {"no link", "", Tap::BUTTON, {"deep link "}},
        {"closed", "https://example.org/spring", Tap::CLOSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        device_->urls.clear();
        reports_.clear();
        setMessage(c.link);
        VMessagePopup* popup = showMessage();
        // The popup is still asked for its parent after the overlay has let go of it.
        engine::RefPtr<VMessagePopup> kept = popup;

        // Outside the banner, and the back key: nothing at all, and the popup stays.
        harness_.tap({400, 1000});
        harness_.pressBack();
        harness_.advance(0.5f);
        EXPECT_TRUE(popup->isShown());
        // A leak would have left "screen click 9" or "screen back" here.
        EXPECT_TRUE(done().empty());

        harness_.tap(c.tap == Tap::BUTTON ? popup->getButtonSprite() : popup->getCloseSprite());
        EXPECT_FALSE(popup->isShown());
        // The choice is acted on once the banner has slid out and the popup is gone.
        harness_.advance(0.2f);
        // Halfway through the 0.4 s nothing may have happened yet, although the popup already
        // counts as not shown.
        EXPECT_TRUE(done().empty());
        harness_.advance(0.2f);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(done(), c.expected);
        // The report of the popup being shown comes first. The button adds a second one and
        // closing adds none, so index 1 is read only after a button tap.
        const std::size_t clickReports = c.tap == Tap::BUTTON ? 1 : 0;
        ASSERT_EQ(reports_.size(), 1 + clickReports);
        if (clickReports) {
            EXPECT_EQ(reports_[1].name, "cmButtonClick");
            EXPECT_EQ(members(reports_[1].body, "cmDeepLinkClicked", "cmClickTimestamp"),
                      (std::vector<std::string>{c.link, kTimeStamp}));
        }
    }
}

TEST_F(MessagePopup, AfterThePopupIsGoneEveryTouchWorksAgain) {
    struct Case {
        const char* what;
        // Takes the popup away and leaves the overlay empty.
        std::function<void(VMessagePopup*)> takeAway;
    };
    // In the last two cases the popup goes without being hidden, so giving touches back must not
    // depend on its own closing path.
    const std::vector<Case> cases = {
        {"closed", [this](VMessagePopup* popup) { harness_.tap(popup->getCloseSprite()); }},
        {"replaced by a dialog, without hiding",
         [this](VMessagePopup*) {
             // The dialog pushes the popup out and then hides itself, which empties the overlay
             // again.
             showDialog("dialog")->hide();
             harness_.advance(0.3f);
         }},
        {"replaced by the next message, without hiding",
         [this](VMessagePopup*) {
             VMessagePopup* next = showMessage();
             harness_.tap(next->getCloseSprite());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMessage("");
        VMessagePopup* popup = showMessage();
        c.takeAway(popup);
        harness_.advance(0.5f);
        ASSERT_TRUE(overlay()->getChildren().empty());
        log_.clear();
        // One click on 9 shows that no block is left behind and that the button does not answer
        // twice.
        harness_.tap({400, 600});
        EXPECT_EQ(log_, (Log{"screen click 9"}));
    }
}

TEST_F(MessagePopup, ThePictureIsTakenOnlyFromTheIconFolder) {
    // A name that climbs out of the folder would reach a real file.
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist("popup_icons/../outside.png"));
    struct Case {
        const char* image;
        bool picture;
    };
    // The refused names cover an empty one, a missing file, climbing out with either kind of
    // slash, the bare parent folder and an absolute path.
    const std::vector<Case> cases = {
        {"gift.png", true},         {"", false},
        {"missing.png", false},     {"../outside.png", false},
        {"..\\outside.png", false}, {"..", false},
        {"/etc/hostname", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        setMessage("", c.image);
        VMessagePopup* popup = showMessage();
        EXPECT_EQ(popup->getPicture() != nullptr, c.picture);
        // The title, and the button under it, move right to make room for the picture.
        EXPECT_EQ(popup->getButtonSprite()->getPositionX(), c.picture ? 500 : 390);
    }
}

}  // namespace
