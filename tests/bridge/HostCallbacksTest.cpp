/*
 * Tests what the game does when the host calls into it. Each test calls a JNIHelper entry as the
 * host would, which only queues the work, and then drains the main thread's queue or runs a frame
 * to let it happen. The results are read from three places: the calls recorded by host_, the event
 * names logged in posted_, and the values kept in UserDefault or VGame. Most cases are tables of
 * inputs with the exact calls they must cause, so an extra call fails a test just as a missing one
 * does.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostCallbacks.h"
#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/StandInScreen.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "host/JNIHelper.h"
#include "host/RecordingHost.h"
#include "social/PrivacyScene.h"
#include "tests/core/GameFixture.h"

// Calls read as text in failure messages.
static void PrintTo(const RecordingHost::Call& call, std::ostream* out) {
    *out << call.method << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", " : "") << call.args[i];
    *out << ")";
}

namespace {

using Call = RecordingHost::Call;
using Calls = std::vector<Call>;

// The game as the host reaches it: the game's reactions installed behind the native entries, a
// recording host, and a log of every name posted on the event bus (a custom message's title with
// it, as the popup would read it).
class Callbacks : public gametest::GameFixture {
protected:
    // The listener is added last, so events posted while the game starts stay out of posted_. The
    // fixed time stamp lets the tests compare whole event texts that contain it.
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
        HostCallbacks::install();
        host_.timeStamp = "2026-01-01 00:00:00";
        bus_ = engine::EventListenerCustom::create(
            events::QMT_CUSTOM_EVENT, [this](engine::EventCustom* event) {
                std::string name = event->getUserData();
                // The title is read at the moment the event arrives, so the log also shows that
                // the message was stored before its popup was announced.
                if (name == events::EVENT_SHOW_MESSAGE_POPUP) {
                    name += " " + stored(keys::CM_TITLE_TEXT);
                }
                posted_.push_back(name);
            });
        dispatcher()->addEventListenerWithFixedPriority(bus_.get(), 1);
    }
    // The listener's callback holds this fixture's address, so it is removed before the fixture
    // goes. Clearing the handlers and the queue keeps late callbacks from reaching the next test;
    // the base class is torn down last.
    void TearDown() override {
        dispatcher()->removeEventListener(bus_.get());
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::getInstance().clear();
        GameFixture::TearDown();
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static std::string stored(const char* key) {
        return engine::UserDefault::getInstance()->getStringForKey(key, "");
    }
    // Callers pass a value that is never stored, such as -1, to tell "never written" from a stored
    // 0.
    static int storedInt(const char* key, int otherwise) {
        return engine::UserDefault::getInstance()->getIntegerForKey(key, otherwise);
    }
    int hints() const {
        return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_FREE_HINTS)
            .asInt();
    }
    // What the game told the host, without the questions it asked along the way.
    Calls told() const {
        Calls calls;
        for (const Call& call : host_.calls()) {
            if (call.method != "getTimeStamp") calls.push_back(call);
        }
        return calls;
    }
    // What the host's callbacks have done once the main thread has run them.
    void drain() { engine::MainThreadQueue::getInstance().drain(); }

    RecordingHost host_;
    engine::RefPtr<engine::EventListenerCustom> bus_;
    std::vector<std::string> posted_;
};

struct LinkCase {
    const char* name;
    const char* link;
    Calls calls;
    int deepLinkHints;  // what "deeplink_hints" holds afterwards; -1: never written
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class CallbacksDeepLink : public Callbacks, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(CallbacksDeepLink, EachLinkDoesItsOneThingAndNearMissesNothing) {
    const LinkCase& c = GetParam();
    // Nothing has happened yet when the entry returns; the link is followed in drain().
    JNIHelper::handleDDNADeepLink(c.link);
    drain();
    EXPECT_EQ(told(), c.calls);
    EXPECT_EQ(storedInt(keys::DEEPLINK_HINTS, -1), c.deepLinkHints);
}

const Calls kVideo = {{"showRewardVideo", {"DEEPLINK"}}};

// The first four links must match as a whole, so one more character or a capital makes them do
// nothing. The video link may stand inside other text, and its number is the run of digits after
// the underscore: "12abc" gives 12, while no digits or a minus sign give 0. A number above
// 2147483647 makes the whole link count for nothing, with no video shown and no hints stored.
INSTANTIATE_TEST_SUITE_P(
    Links, CallbacksDeepLink,
    ::testing::Values(
        LinkCase{"Login", "gsp://login", {{"connectFacebook", {"true"}}}, -1},
        LinkCase{"Share",
                 "gsp://share",
                 {{"trackEventDDNA", {"share", R"({"shareTriggeredBy":"DEEPLINK"})"}},
                  {"trackFirebaseEvent", {"share", R"({"share_triggered_by":"DEEPLINK"})"}},
                  {"shareApp", {"0"}}},
                 -1},
        LinkCase{"Rate",
                 "gsp://ratetheapp",
                 {{"trackEventDDNA", {"rateTheApp", R"({"rateTriggeredBy":"DEEPLINK"})"}},
                  {"trackFirebaseEvent", {"rate_the_app", R"({"rate_triggered_by":"DEEPLINK"})"}},
                  {"rateApp", {}}},
                 -1},
        LinkCase{"Invite",
                 "gsp://invitefriends",
                 {{"trackEvent", {"Invite A Friend", ""}}, {"inviteFriends", {}}},
                 -1},
        LinkCase{"Video", "gsp://videoad_3", kVideo, 3},
        LinkCase{"VideoAfterOtherText", "open gsp://videoad_12abc", kVideo, 12},
        LinkCase{"VideoWithoutANumber", "gsp://videoad_", kVideo, 0},
        LinkCase{"VideoWithASign", "gsp://videoad_-4", kVideo, 0},
        LinkCase{"VideoAtTheLargestNumber", "gsp://videoad_2147483647", kVideo, INT_MAX},
        LinkCase{"VideoNumberTooLarge", "gsp://videoad_2147483648", {}, -1},
        LinkCase{"VideoNumberFarTooLarge", "gsp://videoad_99999999999999999999", {}, -1},
        LinkCase{"LoginWithMore", "gsp://login/", {}, -1},
        LinkCase{"LoginInCapitals", "gsp://LOGIN", {}, -1},
        LinkCase{"ShareAfterABlank", " gsp://share", {}, -1},
        LinkCase{"RateWithAQuery", "gsp://ratetheapp?x=1", {}, -1},
        LinkCase{"InviteTruncated", "gsp://invitefriend", {}, -1},
        LinkCase{"VideoWithoutTheScheme", "videoad_3", {}, -1},
        LinkCase{"VideoInCapitals", "gsp://VIDEOAD_3", {}, -1}, LinkCase{"Empty", "", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct VideoCase {
    const char* name;
    const char* trigger;  // nullptr: none stored
    int deepLinkHints;    // -1: none stored
    int hintsAdded;       // 0: no reward, no hints-earned event
};

void PrintTo(const VideoCase& c, std::ostream* out) {
    *out << c.name;
}

class CallbacksVideo : public Callbacks, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(CallbacksVideo, AWatchedVideoRewardsByItsStoredTrigger) {
    const VideoCase& c = GetParam();
    auto* store = engine::UserDefault::getInstance();
    // With nullptr the key stays unwritten, which tests a video that finishes without any trigger
    // on record.
    if (c.trigger) store->setStringForKey(keys::VIDEO_TRIGGERED_BY, c.trigger);
    if (c.deepLinkHints >= 0) store->setIntegerForKey(keys::DEEPLINK_HINTS, c.deepLinkHints);
    const int before = hints();
    JNIHelper::handleWatchVideoCompleted();
    drain();
    EXPECT_EQ(hints(), before + c.hintsAdded);
    std::vector<std::string> expected = {events::EVENT_VIDEO_COMPLETED};
    // The completion event comes first and is posted for every trigger; the hint event follows
    // only when hints were granted.
    if (c.hintsAdded > 0) {
        expected.push_back(events::EVENT_NEW_HINT_EARNED);
        EXPECT_EQ(storedInt(keys::HINTS_EARNED, -1), c.hintsAdded);
    }
    EXPECT_EQ(posted_, expected);
    // A missing trigger is still reported to both analytics services, as an empty text.
    const std::string trigger = c.trigger ? c.trigger : "";
    EXPECT_EQ(told(), (Calls{{"trackEventDDNA",
                              {"videoAdView", R"({"videoViewTimestamp":"2026-01-01 00:00:00",)"
                                              R"("videoTriggeredBy":")" +
                                                  trigger + "\"}"}},
                             {"trackFirebaseEvent",
                              {"video_ad_view", R"({"video_triggered_by":")" + trigger + "\"}"}}}));
}

// The first two triggers grant one hint each. DEEPLINK_HINTS grants the stored number, 3 in its
// row, or 5 when none was stored. The other triggers leave the count of hints as it was.
INSTANTIATE_TEST_SUITE_P(
    Triggers, CallbacksVideo,
    ::testing::Values(VideoCase{"Solve", "VIDEO_TO_SOLVE", -1, 1},
                      VideoCase{"FreeAutoComplete", "FREE_AUTOCOMPLETE", -1, 1},
                      VideoCase{"DeepLink", "DEEPLINK_HINTS", 3, 3},
                      VideoCase{"DeepLinkNeverStored", "DEEPLINK_HINTS", -1, 5},
                      VideoCase{"OutOfLives", "OUT_OF_LIVES", -1, 0},
                      VideoCase{"LastChance", "LAST_CHANCE", -1, 0},
                      VideoCase{"NoTrigger", nullptr, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Joins the two halves tested apart above. This test stores nothing itself, so the link has to
// leave behind both the trigger and the number that the finished video reads.
TEST_F(Callbacks, AVideoDeepLinkGrantsItsNumberWhenTheVideoIsWatched) {
    JNIHelper::handleDDNADeepLink("gsp://videoad_3");
    drain();
    const int before = hints();
    JNIHelper::handleWatchVideoCompleted();
    drain();
    EXPECT_EQ(hints(), before + 3);
    EXPECT_EQ(storedInt(keys::HINTS_EARNED, -1), 3);
}

// A reward never takes the count of hints past what an int holds.
TEST_F(Callbacks, AHugeDeepLinkRewardStopsAtTheLargestCount) {
    JNIHelper::handleDDNADeepLink("gsp://videoad_2147483647");
    // Queued without a drain in between: the link's work must run first in the same drain, or the
    // video would find no stored reward.
    JNIHelper::handleWatchVideoCompleted();
    drain();
    EXPECT_EQ(hints(), INT_MAX);
}

TEST_F(Callbacks, AShownAdIsReportedWithItsTrigger) {
    // The cast gives both elements the type const char*; a bare nullptr beside a text would leave
    // the list without a common type. The case without a trigger runs first, before this test has
    // asked for an ad.
    for (const char* trigger : {static_cast<const char*>(nullptr), "PUZZLE_EXIT"}) {
        SCOPED_TRACE(trigger ? trigger : "none");
        host_.clear();
        if (trigger) PCShowFullscreenAd(trigger, trigger);
        // Drops whatever asking for the ad told the host, so that only the calls made for the
        // shown ad are compared.
        host_.clear();
        JNIHelper::handleInterstitialDidShow();
        drain();
        // An ad shown without a trigger is reported under the location "CAMPAIGN".
        const std::string location = trigger ? trigger : "CAMPAIGN";
        EXPECT_EQ(
            told(),
            (Calls{
                {"trackEvent", {"Interstitial Shown", R"({"location":")" + location + "\"}"}},
                {"trackEventDDNA",
                 {"interstitialAdView", R"({"interstitialViewTimestamp":"2026-01-01 00:00:00",)"
                                        R"("interstitialLocation":")" +
                                            location + "\"}"}},
                {"trackFirebaseEvent",
                 {"interstitial_ad_view", R"({"interstitial_location":")" + location + "\"}"}}}));
    }
}

TEST_F(Callbacks, EventsOfTheInvitationTheSearchAndTheOnlineServices) {
    JNIHelper::handleInviteFriendsSuccess();
    JNIHelper::handleSearchResultFailed();
    JNIHelper::handleDownloadTaskCompleted();
    JNIHelper::handleShowInvitationDialog();
    drain();
    EXPECT_EQ(posted_, (std::vector<std::string>{
                           events::EVENT_INVITE_FRIENDS, events::EVENT_SEARCH_FAILED,
                           events::EVENT_IMAGE_DOWNLOADED, events::EVENT_MP_NEW_CHALLENGE}));
    // Compares all calls, not told(), so even a question for the time stamp would fail here. Of
    // the four entries only the invitation tells the host anything.
    EXPECT_EQ(
        host_.calls(),
        (Calls{{"trackEventDDNA", {"facebookInvite", R"({"inviteTriggeredBy":"DEEPLINK"})"}}}));
}

struct ConfigCase {
    const char* name;
    const char* json;
    int period;
};

void PrintTo(const ConfigCase& c, std::ostream* out) {
    *out << c.name;
}

class CallbacksRemoteConfig : public Callbacks, public ::testing::WithParamInterface<ConfigCase> {};

// Only a whole, positive number of seconds replaces the life period; anything else keeps the one
// before. Every configuration asks for the shared flush.
TEST_P(CallbacksRemoteConfig, OnlyAUsablePeriodIsKept) {
    const ConfigCase& c = GetParam();
    engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE_REGEN_TIME, 900);
    // Starts from nothing pending, so the count at the end speaks for the configuration alone.
    engine::UserDefault::getInstance()->flush();
    JNIHelper::handleRemoteConfig(c.json);
    drain();
    EXPECT_EQ(storedInt(keys::LIFE_REGEN_TIME, -1), c.period);
    // The game's own period must agree with the stored one, whether it was replaced or kept.
    EXPECT_EQ(VGame::getInstance()->getLifePeriod(), c.period);
    advance(VGame::kFlushDelay);
    EXPECT_EQ(engine::UserDefault::getInstance()->pendingChanges(), 0u);
}

// The accepted rows are whole numbers from 1 up. 4294967296 is 2 to the power of 32 and would
// become 0 if cut to 32 bits, so it must be refused before any narrowing. The text "300" and the
// fraction 300.5 are refused as well, not converted.
INSTANTIATE_TEST_SUITE_P(
    Configs, CallbacksRemoteConfig,
    ::testing::Values(ConfigCase{"Period", R"({"life_regen_time":300})", 300},
                      ConfigCase{"OtherMembersToo", R"({"x":1,"life_regen_time":1})", 1},
                      ConfigCase{"Zero", R"({"life_regen_time":0})", 900},
                      ConfigCase{"Negative", R"({"life_regen_time":-60})", 900},
                      ConfigCase{"Text", R"({"life_regen_time":"300"})", 900},
                      ConfigCase{"Fraction", R"({"life_regen_time":300.5})", 900},
                      ConfigCase{"BeyondAnInt", R"({"life_regen_time":4294967296})", 900},
                      ConfigCase{"Missing", R"({"other":1})", 900},
                      ConfigCase{"NotAnObject", "[300]", 900},
                      ConfigCase{"NotJson", "life_regen_time=300", 900},
                      ConfigCase{"Nothing", "", 900}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Callbacks, GameParametersStoreTheCustomMessageAndFollowTheirDeepLink) {
    auto* store = engine::UserDefault::getInstance();
    // An old value is needed to see the clearing: the 7 sent as the picture below is no text and
    // must empty the key, not leave "old.png" beside the new title.
    store->setStringForKey(keys::CM_IMAGE_LINK, "old.png");
    JNIHelper::handleGameParameterChanged(
        "campaign", R"({"showCustomMessage":false,"cmTitleText":"Hello","cmButtonText":"Go",)"
                    R"("cmButtonLink":"gsp://share","cmImageLink":7,)"
                    R"("interstitialShowSchedule":"1,3","triggerDeepLink":"gsp://login"})");
    drain();
    EXPECT_EQ(stored(keys::CM_TITLE_TEXT), "Hello");
    EXPECT_EQ(stored(keys::CM_BUTTON_TEXT), "Go");
    EXPECT_EQ(stored(keys::CM_BUTTON_LINK), "gsp://share");
    EXPECT_EQ(stored(keys::CM_IMAGE_LINK), "") << "a picture that is no text clears the old one";
    EXPECT_EQ(stored(keys::INTERSTITIAL_SHOW_SCHEDULE), "1,3");
    // The popup is announced although showCustomMessage is false: it is the member's presence that
    // counts, as the next test shows by leaving it out.
    EXPECT_EQ(posted_, (std::vector<std::string>{"EVENT_SHOW_MESSAGE_POPUP Hello"}));
    EXPECT_EQ(told(), (Calls{{"connectFacebook", {"true"}}}));
}

TEST_F(Callbacks, GameParametersWithoutAMessageOrUnreadableShowNothing) {
    for (const char* json : {R"({"cmTitleText":"Hello"})", "{not json", ""}) {
        SCOPED_TRACE(json);
        JNIHelper::handleGameParameterChanged("x", json);
        drain();
        EXPECT_TRUE(posted_.empty());
        // The first text does carry a title, but without showCustomMessage it must not be stored.
        EXPECT_EQ(stored(keys::CM_TITLE_TEXT), "");
        advance(VGame::kFlushDelay);
        EXPECT_EQ(engine::UserDefault::getInstance()->pendingChanges(), 0u);
    }
}

// During the splash the prompt waits for it; afterwards the terms screen goes over whatever runs.
TEST_F(Callbacks, TheConsentPromptWaitsForTheSplashOrOpensTheTermsAtOnce) {
    VGame* game = VGame::getInstance();
    auto* director = engine::Director::getInstance();
    engine::Scene* below = engine::Scene::create();
    director->runWithScene(below);
    // A frame has to pass before the scene handed to the director is the running one.
    tick();
    JNIHelper::handlePromptConsent();
    tick();
    auto* store = engine::UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey(keys::SHOW_TERMS, false));
    EXPECT_TRUE(store->getBoolForKey(keys::CONSENT_DIALOG_SHOWN, false));
    EXPECT_EQ(store->pendingChanges(), 0u) << "flushed at once";
    EXPECT_EQ(game->consentPromptPending, 1);
    EXPECT_EQ(director->getRunningScene(), below);

    // Puts the game by hand into the state after the splash, with no prompt waiting, so that the
    // second prompt takes the other path.
    game->consentPromptPending = 0;
    game->splashDone = 1;
    JNIHelper::handlePromptConsent();
    // Two frames, because the queued callback has to run and the scene it opens then has to become
    // the running one.
    tick();
    tick();
    EXPECT_EQ(game->consentPromptPending, 0);
    engine::Scene* terms = director->getRunningScene();
    // Asserted, because the next line takes the first child of the scene, and the plain scene from
    // the start was given none.
    ASSERT_NE(terms, below);
    EXPECT_NE(dynamic_cast<PrivacyScene*>(terms->getChildren().front()), nullptr);
}

// Host threads call the entries all at once; every callback still runs on the main thread, with
// the texts as they were when its entry returned, in the order the entries were called. A lock
// held around each call here fixes that order, so it can be compared; the game takes none.
TEST_F(Callbacks, CallbacksFromManyThreadsRunInArrivalOrder) {
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 300;
    std::mutex order;
    std::vector<std::string> arrived;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it while the thread runs; the rest is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                // Covers both the entry and the note in arrived. Were it released between them,
                // another thread could slip in and the two orders would differ.
                const std::lock_guard<std::mutex> lock(order);
                // Unique for each call, such as "3.17" for thread 3, call 17, so a swapped or
                // overwritten text cannot pass unnoticed.
                const std::string title = std::to_string(t) + "." + std::to_string(i);
                // Spreads the three kinds over time and threads: thread 0 starts with a message,
                // thread 1 with a failed search, thread 2 with a download.
                switch ((t + i) % 3) {
                    case 0: {
                        // The host frees its strings as soon as the entry returns.
                        const std::string json =
                            R"({"showCustomMessage":1,"cmTitleText":")" + title + "\"}";
                        char* hostText = new char[json.size() + 1];
                        std::memcpy(hostText, json.c_str(), json.size() + 1);
                        JNIHelper::handleGameParameterChanged("threads", hostText);
                        // Overwriting before the delete makes a callback that kept the pointer
                        // show up, where freed memory might still hold the old text by chance.
                        std::memset(hostText, 'x', json.size());
                        delete[] hostText;
                        arrived.push_back(std::string(events::EVENT_SHOW_MESSAGE_POPUP) + " " +
                                          title);
                        break;
                    }
                    case 1:
                        JNIHelper::handleSearchResultFailed();
                        arrived.push_back(events::EVENT_SEARCH_FAILED);
                        break;
                    default:
                        JNIHelper::handleDownloadTaskCompleted();
                        arrived.push_back(events::EVENT_IMAGE_DOWNLOADED);
                        break;
                }
            }
        });
    }
    // The main thread runs frames meanwhile, draining what has arrived so far.
    bool running = true;
    // The lock is taken only after the frame, so the threads can go on calling while the queue
    // drains. The loop ends once all 8 times 300, or 2400, calls are noted.
    while (running) {
        tick();
        const std::lock_guard<std::mutex> lock(order);
        running = arrived.size() < static_cast<std::size_t>(kThreads * kCallsPerThread);
    }
    // After the joins nothing else touches arrived, so it can be read without the lock. The last
    // frame runs callbacks that came in after the loop's final drain.
    for (auto& thread : threads) thread.join();
    tick();
    EXPECT_EQ(posted_, arrived);
}

}  // namespace
