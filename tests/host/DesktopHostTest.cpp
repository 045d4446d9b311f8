#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/MainThreadQueue.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "rapidjson/document.h"
#include "tests/engine/TempFolder.h"

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        NativeHandlers handlers;
        handlers.handleWatchVideoCompleted = [this] { log_.push_back("video watched"); };
        handlers.handleInterstitialDidShow = [this] { log_.push_back("ad shown"); };
        handlers.handleRestoreUserData = [this](const std::string& json) {
            log_.push_back("restored " + json);
        };
        JNIHelper::setNativeHandlers(std::move(handlers));
    }
    void TearDown() override {
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::instance().clear();
    }

    std::vector<std::string> callbacks() {
        engine::MainThreadQueue::instance().drain();
        return std::exchange(log_, {});
    }

    std::string read(const char* file) const {
        std::ifstream in(folder_ + file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const enginetest::TempFolder temp_;
    const std::string folder_ = temp_.path();
    std::vector<std::string> log_;
};

TEST_F(Desktop, EveryCallIsOneJsonLineOfTheLog) {
    DesktopHost host(folder_, std::chrono::milliseconds(0));
    host.trackEventDDNA("share", "{\"shareTriggeredBy\":\"A\\\"B\"}");
    host.scheduleHeartFullPush(1800);
    host.trackEvent("Odd\nname", "");

    std::istringstream lines(read(DesktopHost::kLogFile));
    std::vector<std::pair<std::string, std::vector<std::string>>> logged;
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document entry;
        entry.Parse(line.c_str());
        ASSERT_FALSE(entry.HasParseError()) << line;
        std::vector<std::string> args;
        for (const auto& arg : entry["args"].GetArray()) args.emplace_back(arg.GetString());
        logged.emplace_back(entry["call"].GetString(), args);
    }
    const decltype(logged) expected = {
        {"trackEventDDNA", {"share", "{\"shareTriggeredBy\":\"A\\\"B\"}"}},
        {"scheduleHeartFullPush", {"1800"}},
        {"trackEvent", {"Odd\nname", ""}},
    };
    EXPECT_EQ(logged, expected);
}

TEST_F(Desktop, VideoReportsBackAfterItsWaitAndAdsAtOnce) {
    DesktopHost host(folder_, std::chrono::milliseconds(0));
    EXPECT_TRUE(host.isRewardVideoAvailable());
    host.showFullscreenAd("PUZZLE_EXIT");
    EXPECT_EQ(callbacks(), std::vector<std::string>{"ad shown"});

    host.showRewardVideo("RESTORE_A_LIFE");
    host.waitForVideos();
    EXPECT_EQ(callbacks(), std::vector<std::string>{"video watched"});
}

TEST_F(Desktop, CloudCopyIsKeptPerPlayerAndRestored) {
    DesktopHost host(folder_);
    host.saveUserDataToCloud("fb1", "{\"wins\":1}");
    host.saveUserDataToCloud("../fb2", "{\"wins\":2}");
    host.saveUserDataToCloud("fb1", "{\"wins\":3}");

    host.restoreUserData("fb1");
    host.restoreUserData("../fb2");
    host.restoreUserData("nobody");
    EXPECT_EQ(callbacks(),
              (std::vector<std::string>{"restored {\"wins\":3}", "restored {\"wins\":2}"}));
    // Player ids are members of one file, never paths.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "../fb2"));
}

TEST_F(Desktop, UnreadableCloudFileIsNeverOverwritten) {
    std::ofstream(folder_ + DesktopHost::kCloudFile) << "{\"fb1\": \"{}\", broken";
    DesktopHost host(folder_);
    host.saveUserDataToCloud("fb1", "{\"wins\":3}");
    EXPECT_EQ(read(DesktopHost::kCloudFile), "{\"fb1\": \"{}\", broken");
    host.restoreUserData("fb1");
    EXPECT_TRUE(callbacks().empty());
}

TEST_F(Desktop, TheTimeStampIsTheGameClocksTimeInUtc) {
    DesktopHost host(folder_);
    engine::Clock::setFake(1'710'039'600'999);
    EXPECT_EQ(host.getTimeStamp(), "2024-03-10 03:00:00");
    engine::Clock::clearFake();
}

TEST_F(Desktop, DeviceFactsComeFromTheMachine) {
    DesktopHost host(folder_);
    EXPECT_EQ(host.getPlatform(), DesktopHost::kPlatformCode);
    EXPECT_FALSE(host.getUUID().empty());
    EXPECT_EQ(host.getUUID(), host.getUUID());
    EXPECT_EQ(host.getTimeStamp().size(), std::string("2024-03-10 03:00:00").size());

    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    const struct {
        const char* locale;
        const char* country;
    } cases[] = {{"de_DE.UTF-8", "DE"}, {"pt_br", "BR"}, {"en_US@euro", "US"}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(host.getCountryCode(), c.country) << c.locale;
    }
    if (saved) {
        setenv("LC_ALL", before.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
