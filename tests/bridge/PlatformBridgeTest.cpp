/*
 * Calls the PC functions with a recording host on the other side and compares which host methods
 * were reached, in which order and with which arguments, all as text. Control runs from a PC call
 * to the host set in JNIHelper, here host_, which logs the call and answers from its public
 * fields. Some calls also touch game state on the way: triggers land in UserDefault, feedback
 * reads VGame, and an online match holds back videos and ads. The fixture therefore starts a game
 * before the test body runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/GameKeys.h"
#include "engine/scene/Scheduler.h"
#include "host/JNIHelper.h"
#include "host/RecordingHost.h"
#include "rapidjson/document.h"
#include "tests/core/GameFixture.h"

namespace {

using Call = RecordingHost::Call;
using Calls = std::vector<Call>;

class Bridge : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
    }
    std::string stored(const char* key) {
        return engine::UserDefault::getInstance()->getStringForKey(key, "<none>");
    }
    // A new fixture object is built for each test, so no recorded call or preset answer carries
    // over from one test to the next.
    RecordingHost host_;
};

// The expected value is a list because one PC call may cause several host calls, as share and rate
// do. The name serves only to tell the cases apart in a failure message.
struct PassCase {
    const char* name;
    std::function<void()> call;
    Calls expected;
};

// Calls that pass their arguments straight on.
TEST_F(Bridge, EachCallReachesItsHostMethodWithItsArguments) {
    // Booleans and numbers are compared as text, so -1 arrives as "-1", and a null report body
    // arrives as an empty string. For share and rate the order counts: the two reports go out
    // first, the action last. The same trigger is spelt shareTriggeredBy in one report and
    // share_triggered_by in the other.
    const PassCase cases[] = {
        {"connect", [] { PCConnectFacebook(true); }, {{"connectFacebook", {"true"}}}},
        {"silent connect", [] { PCConnectFacebook(false); }, {{"connectFacebook", {"false"}}}},
        {"track",
         [] { PCTrackEvent("Stage Complete", "{\"a\":1}"); },
         {{"trackEvent", {"Stage Complete", "{\"a\":1}"}}}},
        {"track null",
         [] { PCTrackEvent("Emoji Pack Used", nullptr); },
         {{"trackEvent", {"Emoji Pack Used", ""}}}},
        {"ddna",
         [] { PCTrackEventDDNA("stageStarted", "{}"); },
         {{"trackEventDDNA", {"stageStarted", "{}"}}}},
        {"firebase",
         [] { PCTrackEventFirebase("video_ad_view", ""); },
         {{"trackFirebaseEvent", {"video_ad_view", ""}}}},
        {"decision",
         [] { PCEngagementWithDecisionPoint("AppLaunch", "{}"); },
         {{"engagementWithDecisionPoint", {"AppLaunch", "{}"}}}},
        {"word", [] { PCNotifyWord("qwerty"); }, {{"notifyWord", {"qwerty"}}}},
        {"restore", [] { PCRestoreUserData("fb1"); }, {{"restoreUserData", {"fb1"}}}},
        {"cloud",
         [] { PCSaveUserDataToCloud("fb1", "{\"w\":1}"); },
         {{"saveUserDataToCloud", {"fb1", "{\"w\":1}"}}}},
        {"player", [] { PCGetPlayerData("fb2"); }, {{"getPlayerData", {"fb2"}}}},
        {"download",
         [] { PCDownloadFile("http://x/a.png", "/w/a.png"); },
         {{"downloadFile", {"http://x/a.png", "/w/a.png"}}}},
        {"reference",
         [] { PCAssignReferenceNumber("a", "b"); },
         {{"assignReferenceNumber", {"a", "b"}}}},
        {"send id",
         [] { PCSendIDToFriend("123 - 456 - 789"); },
         {{"sendIDToFriend", {"123 - 456 - 789"}}}},
        {"search", [] { PCSearchFriend("987654321"); }, {{"searchFriend", {"987654321"}}}},
        {"expire push",
         [] { PCScheduleDailyChallengeExpirePush(-1); },
         {{"scheduleDailyChallengeExpirePush", {"-1"}}}},
        {"heart push",
         [] { PCScheduleHeartFullPush(1800); },
         {{"scheduleHeartFullPush", {"1800"}}}},
        {"game end", [] { PCTrackGameEnd(); }, {{"trackGameEnd", {}}}},
        {"consent", [] { PCNotifyConsent(1); }, {{"notifyConsent", {"1"}}}},
        {"data", [] { PCRequestData(); }, {{"requestData", {}}}},
        {"invite",
         [] { PCInviteFriends(); },
         {{"trackEvent", {"Invite A Friend", ""}}, {"inviteFriends", {}}}},
        {"share",
         [] { PCShare(0, "DEEPLINK"); },
         {{"trackEventDDNA", {"share", "{\"shareTriggeredBy\":\"DEEPLINK\"}"}},
          {"trackFirebaseEvent", {"share", "{\"share_triggered_by\":\"DEEPLINK\"}"}},
          {"shareApp", {"0"}}}},
        {"rate",
         [] { PCRateApp("DIALOG"); },
         {{"trackEventDDNA", {"rateTheApp", "{\"rateTriggeredBy\":\"DIALOG\"}"}},
          {"trackFirebaseEvent", {"rate_the_app", "{\"rate_triggered_by\":\"DIALOG\"}"}},
          {"rateApp", {}}}},
    };
    for (const auto& c : cases) {
        // Without this, calls from the start of the game or from the previous case would count
        // against this one, since the whole list is compared.
        host_.clear();
        c.call();
        EXPECT_EQ(host_.calls(), c.expected) << c.name;
    }
}

TEST_F(Bridge, AnswersComeBackFromTheHost) {
    host_.platform = 5;
    host_.uuid = "device-1";
    host_.messagingToken = "token";
    host_.countryCode = "NZ";
    host_.timeStamp = "2024-03-10 03:00:00";
    host_.pendingMPInvitation = "{\"roomId\":\"r1\"}";
    host_.rewardVideoAvailable = true;
    EXPECT_EQ(PCGetPlatform(), 5);
    EXPECT_EQ(PCGetUUID(), "device-1");
    EXPECT_EQ(PCGetMessagingToken(), "token");
    EXPECT_EQ(PCGetCountryCode(), "NZ");
    EXPECT_EQ(PCGetTimeStamp(), "2024-03-10 03:00:00");
    EXPECT_EQ(PCGetPendingMPInvitation(), "{\"roomId\":\"r1\"}");
    EXPECT_TRUE(PCIsRewardVideoAvailable());
    // Questions are logged like commands. Seven getters give exactly seven entries, so no getter
    // asks the host twice and starting the game left no entry behind.
    EXPECT_EQ(host_.calls().size(), 7u);
}

TEST_F(Bridge, WithoutAHostEveryAnswerIsEmpty) {
    // host_ stays alive while detached, so its empty list at the end proves that nothing slipped
    // through. Answers fall back to 0, an empty string and false, and PCShare has to cope without
    // a host too. Setting host_ again restores the state the test began with.
    JNIHelper::setHost(nullptr);
    EXPECT_EQ(PCGetPlatform(), 0);
    EXPECT_EQ(PCGetUUID(), "");
    EXPECT_FALSE(PCIsRewardVideoAvailable());
    PCShare(1, "SHARE_YOUR_WIN");
    JNIHelper::setHost(&host_);
    EXPECT_TRUE(host_.calls().empty());
}

TEST_F(Bridge, VideoAndAdStoreTheirTriggerAndPassThePlacement) {
    // The first argument is the trigger and stays in storage; the second is the placement and goes
    // to the host. Here OUT_OF_LIVES is stored while the host sees just RESTORE_A_LIFE.
    PCWatchRewardVideo("OUT_OF_LIVES", "RESTORE_A_LIFE");
    PCShowFullscreenAd("PUZZLE_EXIT", "PUZZLE_EXIT");
    EXPECT_EQ(host_.calls(), (Calls{{"showRewardVideo", {"RESTORE_A_LIFE"}},
                                    {"showFullscreenAd", {"PUZZLE_EXIT"}}}));
    EXPECT_EQ(stored(keys::VIDEO_TRIGGERED_BY), "OUT_OF_LIVES");
    EXPECT_EQ(stored(keys::INTERSTITIAL_TRIGGERED_BY), "PUZZLE_EXIT");
}

TEST_F(Bridge, TriggersAreWrittenWithoutAFlushOfTheirOwn) {
    advance(2.5f);  // the start-up flush is done
    PCWatchRewardVideo("DEEPLINK_HINTS", "DEEPLINK");
    // With the start-up flush out of the way, a scheduled flush seen here could only come from the
    // video call. The one pending change is the trigger itself, still waiting for some later
    // flush.
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduled(
        VGame::kFlushKey, VGame::getInstance()));
    EXPECT_EQ(engine::UserDefault::getInstance()->pendingChanges(), 1u);
}

TEST_F(Bridge, DuringAnOnlineMatchNoVideoAndNoAdIsAskedFor) {
    // These two requests run before the match so that both keys hold known values. The requests
    // during the match use other triggers, so an overwrite would show in the final checks.
    PCWatchRewardVideo("LAST_CHANCE", "DEEPLINK");
    PCShowFullscreenAd("BACK_TO_LOBBY", "BACK_TO_LOBBY");
    host_.clear();

    VGame::MULTIPLAYER_ON = true;
    PCWatchRewardVideo("FREE_AUTOCOMPLETE", "VIDEO_FOR_AUTOCOMPLETE");
    PCShowFullscreenAd("PUZZLE_COMPLETE", "PUZZLE_COMPLETE");
    EXPECT_TRUE(host_.calls().empty());
    // The earlier triggers stay for the reports of the earlier requests.
    EXPECT_EQ(stored(keys::VIDEO_TRIGGERED_BY), "LAST_CHANCE");
    EXPECT_EQ(stored(keys::INTERSTITIAL_TRIGGERED_BY), "BACK_TO_LOBBY");
}

TEST_F(Bridge, ReportBodiesEscapeTextFromOutside) {
    // Put into a body unescaped, this text would close the string and the object or add a second
    // member "x". A body that still parses could hide that, so the member count is checked as well
    // as the value.
    const std::string trigger = "A\"B\\C\n},\"x\":\"1";
    PCShare(0, trigger.c_str());
    PCRateApp(trigger.c_str());
    // Share and rate make three host calls each. Only the four reports have two arguments;
    // shareApp has one and rateApp none, so the loop passes over them.
    ASSERT_EQ(host_.calls().size(), 6u);
    for (const auto& call : host_.calls()) {
        if (call.args.size() != 2) continue;
        rapidjson::Document body;
        body.Parse(call.args[1].c_str());
        ASSERT_FALSE(body.HasParseError()) << call.args[1];
        ASSERT_TRUE(body.IsObject());
        ASSERT_EQ(body.MemberCount(), 1u) << call.args[1];
        EXPECT_EQ(body.MemberBegin()->value.GetString(), trigger);
    }
}

TEST_F(Bridge, FeedbackCarriesTheIdTheLevelAndTheFormattedReferenceNumber) {
    auto* game = VGame::getInstance();
    game->setCurrentLevelIndex(11);
    // The first feedback goes out before an id or a reference number is set: the id is empty and
    // the number is padded to nine zeros. The second shows "123456789" split into groups of three.
    PCSendFeedback();
    game->getUserData()[keys::USER_ID] = "fb42";
    game->getUserData()[keys::USER_REFERENCE_NUMBER] = "123456789";
    PCSendFeedback();
    const auto calls = host_.callsTo("sendFeedback");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0], "");
    EXPECT_EQ(calls[0].args[2], "11");
    EXPECT_EQ(calls[0].args[3], "000 - 000 - 000");
    EXPECT_EQ(calls[1].args[0], "fb42");
    EXPECT_EQ(calls[1].args[3], "123 - 456 - 789");
    EXPECT_FALSE(calls[1].args[1].empty());
}

}  // namespace
