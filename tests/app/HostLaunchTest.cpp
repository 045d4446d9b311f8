// What the person starting the desktop game asked its host to say reaches the game when a phone's
// host would say it: the remote configuration and the consent prompt at once, during the splash;
// the game parameters and a deep link once, on the first screen after the splash, where the custom
// message and the video's reward can show.
#include "app/play/HostLaunch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/GameKeys.h"
#include "core/VMessagePopup.h"
#include "engine/scene/LayerColor.h"
#include "frontend/SplashScene.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "social/PrivacyScene.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

// Long enough for the custom message to be looked at before the video's reward dialog replaces it.
constexpr std::chrono::milliseconds kVideoWait{500};

class Launch : public fronttest::FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        desktop_.emplace(harness_->writablePath(), kVideoWait);
        JNIHelper::setHost(&*desktop_);
        startGame();
        std::ofstream(file("config.json")) << R"({"life_regen_time":300})";
        std::ofstream(file("parameters.json"))
            << R"({"showCustomMessage":true,"cmTitleText":"Welcome back"})";
    }
    void TearDown() override {
        desktop_->waitForVideos();
        JNIHelper::setHost(&host_);
        FrontendFixture::TearDown();
        desktop_.reset();
    }
    std::string file(const char* name) const { return harness_->writablePath() + name; }
    HostLaunch::Options everything(bool consent) const {
        return {.remoteConfig = file("config.json"),
                .gameParameters = file("parameters.json"),
                .deepLink = "gsp://videoad_3",
                .consent = consent};
    }
    std::string hostLog() const {
        std::ifstream in(file(DesktopHost::kLogFile));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    bool videoAsked() const {
        return hostLog().find(R"({"call":"showRewardVideo","args":["DEEPLINK"]})") !=
               std::string::npos;
    }
    VMessagePopup* popupOn(VLayer* screen) const {
        for (engine::Node* child : screen->getOverlay()->getChildren()) {
            if (auto* popup = dynamic_cast<VMessagePopup*>(child)) return popup;
        }
        return nullptr;
    }
    void untilHandedOver() {
        ASSERT_TRUE(framesUntil([this] { return !running<SplashScene>(); }));
        harness_->advance(HomeScene::kFadeSeconds);
    }

    std::optional<DesktopHost> desktop_;
};

TEST_F(Launch, TheConfigurationComesAtOnceTheParametersAndTheLinkAfterTheSplash) {
    run(SplashScene::createScene());
    HostLaunch::start(*desktop_, everything(false));
    harness_->frame();
    EXPECT_EQ(VGame::getInstance()->getLifePeriod(), 300);
    EXPECT_EQ(store()->getStringForKey(keys::CM_TITLE_TEXT, ""), "");
    EXPECT_FALSE(videoAsked());

    untilHandedOver();
    auto* home = running<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(store()->getStringForKey(keys::CM_TITLE_TEXT, ""), "Welcome back");
    EXPECT_NE(popupOn(home), nullptr);
    EXPECT_TRUE(videoAsked());
    EXPECT_EQ(store()->getIntegerForKey(keys::DEEPLINK_HINTS, -1), 3);

    // Once only: a later screen hears nothing more.
    store()->setStringForKey(keys::CM_TITLE_TEXT, "");
    run(HomeScene::createScene());
    harness_->advance(1);
    EXPECT_EQ(store()->getStringForKey(keys::CM_TITLE_TEXT, ""), "");
    EXPECT_EQ(popupOn(running<HomeScene>()), nullptr);
}

// The prompt arrives during the splash, which then leads to the terms screen instead of home; the
// message and the link wait until the player has answered the terms.
TEST_F(Launch, TheConsentPromptAtTheStartPutsTheTermsAfterTheSplash) {
    run(SplashScene::createScene());
    HostLaunch::start(*desktop_, everything(true));
    harness_->frame();
    EXPECT_EQ(VGame::getInstance()->consentPromptPending, 1);
    untilHandedOver();
    auto* terms = running<PrivacyScene>();
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(store()->getBoolForKey(keys::SHOW_TERMS, false));
    harness_->advance(1);
    EXPECT_EQ(popupOn(terms), nullptr);
    EXPECT_FALSE(videoAsked());

    harness_->tap(terms->getButton("terms_accept"));
    harness_->frame();
    harness_->tap(terms->getButton("accept"));
    harness_->advance(HomeScene::kFadeSeconds + 0.1f);
    auto* home = running<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_NE(popupOn(home), nullptr);
    EXPECT_TRUE(videoAsked());
}

// Nothing named: the host's own files are sent when they are there, and nothing when they are not.
TEST_F(Launch, WithoutFilesTheHostsDefaultFilesAreSent) {
    std::ofstream(file(DesktopHost::kRemoteConfigFile)) << R"({"life_regen_time":120})";
    run(SplashScene::createScene());
    HostLaunch::start(*desktop_, {});
    untilHandedOver();
    EXPECT_EQ(VGame::getInstance()->getLifePeriod(), 120);
    EXPECT_NE(running<HomeScene>(), nullptr);
    EXPECT_EQ(popupOn(running<HomeScene>()), nullptr);
    EXPECT_EQ(hostLog().find("fileUnreadable"), std::string::npos) << hostLog();
}

}  // namespace
