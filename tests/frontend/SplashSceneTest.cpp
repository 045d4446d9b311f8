/*
 * Drives the start-up screen from its creation to the screen that follows it, and checks what it
 * stores, what it reports to the recorded host and where it goes. The tests prepare the store or
 * the user data first, then start the splash, then advance the harness clock, because the splash
 * acts on what it finds when it starts. Stored values outlive a relaunch, so rows of one table can
 * build on each other or must reset what an earlier row left. Most hand-over checks let the loads
 * run, while two tests call the load callback themselves to control the count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "engine/storage/FileUtils.h"
#include "frontend/SplashScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "progression/DailyChallenge.h"
#include "progression/SinglePlayerScene.h"
#include "rapidjson/document.h"
#include "social/PrivacyScene.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::FrontendFixture;

// Time is checked this far on each side of a moment.
constexpr float kMargin = 0.05f;

class Splash : public FrontendFixture {
protected:
    SplashScene* startSplash() {
        run(SplashScene::createScene());
        return running<SplashScene>();
    }
    // Until the start-up has handed over to the next screen.
    void untilHandedOver() {
        // The condition is tested frame by frame, and running() gives null as soon as the running
        // screen is of another type.
        framesUntil([this] { return !running<SplashScene>(); });
    }
    std::string userText(const char* key) {
        return engine::valueForKey(VGame::getInstance()->getUserData(), key).asString();
    }
    // A load may already have finished when this is asked, so either a pending texture or a
    // counted one shows that loading has begun.
    bool loadsRequested(const SplashScene* splash) const {
        return engine::TextureCache::getInstance()->getPendingCount() > 0 ||
               splash->getLoadedTextureCount() > 0;
    }
};

// The first launch draws the cohort, reports it once and waits longer; a later launch neither
// redraws nor reports, and both load only after their delay.
TEST_F(Splash, FirstAndLaterLaunchesDifferInCohortReportsAndDelay) {
    // The rows are successive launches over the same storage, so their order matters: the first
    // must find no cohort, the others must find the one it stored.
    struct Launch {
        const char* what;
        float delay;
        int newPlayerReports;
    };
    const Launch launches[] = {{"first", SplashScene::kFirstLaunchDelay, 1},
                               {"second", SplashScene::kStartDelay, 0},
                               {"third", SplashScene::kStartDelay, 0}};
    // Zero stands for no cohort seen yet; drawn cohorts start at 1, so the comparison is skipped
    // on the first row only.
    int cohort = 0;
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.what);
        relaunch();
        // Calls recorded before this launch's splash are dropped, so the counts below belong to
        // this launch alone.
        host_.clear();
        SplashScene* splash = startSplash();
        // The default 0 lies below the valid range, so a cohort that was never stored fails the
        // next check.
        const int stored = store()->getIntegerForKey(keys::COHORT_NUMBER, 0);
        EXPECT_GE(stored, 1);
        EXPECT_LE(stored, SplashScene::kCohorts);
        if (cohort != 0) {
            EXPECT_EQ(stored, cohort) << "a stored cohort is never drawn again";
        }
        cohort = stored;
        const std::string country = "\"user_country\": \"NZ\"";
        EXPECT_EQ(callsTo("trackEventDDNA"), launch.newPlayerReports);
        if (launch.newPlayerReports) {
            // The two services get the same facts under different key styles, cohortNumber in one
            // and cohort_number in the other. The parentheses around the vector keep its commas
            // from being read as separate macro arguments.
            EXPECT_EQ(host_.callsTo("trackEventDDNA")[0].args,
                      (std::vector<std::string>{"newPlayer",
                                                "{\"cohortNumber\":" + std::to_string(cohort) +
                                                    ", \"userCountry\": \"NZ\"}"}));
            EXPECT_EQ(host_.callsTo("trackFirebaseEvent")[0].args[1],
                      "{\"cohort_number\":" + std::to_string(cohort) + ", " + country + "}");
        }
        EXPECT_EQ(host_.callsTo("engagementWithDecisionPoint").at(0).args[0], "AppLaunch");

        // The clock stops 0.05 s before the delay ends and then moves 0.1 s, to 0.05 s after it,
        // so the start of loading is pinned to that window.
        harness_->advance(launch.delay - kMargin);
        EXPECT_FALSE(loadsRequested(splash));
        harness_->advance(2 * kMargin);
        EXPECT_TRUE(loadsRequested(splash));
        untilHandedOver();
        EXPECT_NE(running<HomeScene>(), nullptr);
        // The next launch's state must be on storage.
        harness_->advance(VGame::kFlushDelay);
    }
}

// A player id of each kind: a guest gets its identity once; a social login is reconnected
// silently with its login challenge marked done without a reward; the older kind is restored.
TEST_F(Splash, EachPlayerKindIsReconnectedItsOwnWay) {
    // An empty accountCalls list means that neither of the two account methods may be called at
    // all.
    struct Case {
        const char* what;
        std::string storedId;
        std::string expectedId;
        std::vector<RecordingHost::Call> accountCalls;
        bool loginChallengeDone;
    };
    const std::vector<Case> cases = {
        {"no id: a new guest", "", "gdevice-1", {}, false},
        {"a guest keeps its id", "gold-device", "gold-device", {}, false},
        {"social login", "fb42", "fb42", {{"connectFacebook", {"false"}}}, true},
        {"older account", "ak7", "ak7", {{"restoreUserData", {"ak7"}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VGame* game = relaunch();
        // The social login row leaves this flag set in storage; without the reset the row after it
        // would find the challenge completed.
        store()->setBoolForKey("chal_completed_" + std::to_string(SplashScene::kLoginChallenge),
                               false);
        // The id and name must be in place before the splash starts, since it picks the kind of
        // player from them.
        game->getUserData()[keys::USER_ID] = c.storedId;
        game->getUserData()[keys::USER_NAME] = c.storedId.empty() ? "" : "Kim";
        host_.clear();
        startSplash();
        EXPECT_EQ(userText(keys::USER_ID), c.expectedId);
        EXPECT_EQ(userText(keys::USER_NAME), c.storedId.empty() ? "Guest" : "Kim");
        // The splash makes other host calls as well, such as analytics, so only the two account
        // methods are kept. Comparing the whole list then checks method, arguments and number of
        // calls together.
        std::vector<RecordingHost::Call> account;
        for (const auto& call : host_.calls()) {
            if (call.method == "connectFacebook" || call.method == "restoreUserData")
                account.push_back(call);
        }
        EXPECT_EQ(account, c.accountCalls);
        EXPECT_EQ(DailyChallenge::isChallengeCompleted(SplashScene::kLoginChallenge),
                  c.loginChallengeDone);
        // A result of -1 means that no completed challenge is waiting to be announced, which must
        // hold even for the row whose challenge was just marked done.
        EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), -1);
    }
}

// The hand-over comes on the last completion and only then; a completion past the last changes
// nothing.
TEST_F(Splash, HandsOverOnceOnTheLastOfItsLoads) {
    startGame();
    SplashScene* splash = startSplash();
    const int loads = static_cast<int>(SplashScene::textureList().size());
    // The loop and the checks after it count on this length, so the test stops here if the list
    // has changed.
    ASSERT_EQ(loads, 148);
    // Calling the callback directly plays the part of finished loads, and a null texture counts as
    // one. This makes 147 of 148, one short of the hand-over.
    for (int i = 0; i < loads - 1; ++i) splash->textureLoadedCallBack(nullptr);
    harness_->advance(SplashScene::kHomeDelay + kMargin);
    EXPECT_EQ(VGame::getInstance()->splashDone, 0);
    EXPECT_NE(running<SplashScene>(), nullptr);

    // The first call is the 148th and completes the set, the second is one too many. Both come
    // before the clock moves, so the extra one falls between the decision and the change of
    // screen.
    splash->textureLoadedCallBack(nullptr);
    splash->textureLoadedCallBack(nullptr);
    // The flag is set at once, while the home screen follows only after kHomeDelay.
    EXPECT_EQ(VGame::getInstance()->splashDone, 1);
    harness_->advance(SplashScene::kHomeDelay + kMargin);
    HomeScene* home = running<HomeScene>();
    ASSERT_NE(home, nullptr);
    // Comparing both the scene pointer and the number of changes also catches a second hand-over
    // that would replace one home screen with another.
    const std::size_t changes = harness_->sceneChanges().size();
    harness_->advance(SplashScene::kFirstLaunchDelay);
    EXPECT_EQ(running<HomeScene>(), home);
    EXPECT_EQ(harness_->sceneChanges().size(), changes);
}

// Loads that complete after something else has taken the splash's place (a stage opened at
// once) leave that screen alone.
TEST_F(Splash, ASplashNoLongerOnScreenHandsOverToNothing) {
    startGame();
    // The reference keeps the splash alive after the director has let go of it, so the callbacks
    // below still have an object to run on.
    engine::RefPtr<SplashScene> splash(startSplash());
    engine::Scene* other = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(other);
    harness_->frame();
    for (std::size_t i = 0; i < SplashScene::textureList().size(); ++i) {
        splash->textureLoadedCallBack(nullptr);
    }
    harness_->advance(SplashScene::kHomeDelay + kMargin);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), other);
    EXPECT_EQ(VGame::getInstance()->splashDone, 0);
}

// The loads run for real here, with no callback made by the test. The splash is held because its
// count is read after it has left the screen, and 148 means that each entry was counted, loaded or
// not.
TEST_F(Splash, EveryTextureOfTheListCompletesAlsoWhenItsFileIsMissing) {
    startGame();
    SplashScene* splash = startSplash();
    engine::RefPtr<SplashScene> held(splash);
    untilHandedOver();
    EXPECT_EQ(held->getLoadedTextureCount(), 148);
    EXPECT_NE(running<HomeScene>(), nullptr);
}

// One start-up situation and its outcome. promptDuringLoad raises the consent prompt after the
// splash has started, termsUnanswered is already in storage before it, and shortcutAfter is what
// the store must hold at the end.
struct HandOverCase {
    const char* name;
    bool promptDuringLoad;
    bool termsUnanswered;
    std::string shortcut;
    const char* expectedScreen;
    std::string shortcutAfter;
};

// GoogleTest finds this by the argument's type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const HandOverCase& c, std::ostream* out) {
    *out << c.name;
}

// Splash already derives from the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class SplashHandOver : public Splash, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(SplashHandOver, GoesToTheTermsTheShortcutOrHome) {
    const HandOverCase& c = GetParam();
    VGame* game = startGame();
    store()->setStringForKey(keys::SHORTCUT, c.shortcut);
    store()->setBoolForKey(keys::SHOW_TERMS, c.termsUnanswered);
    startSplash();
    if (c.promptDuringLoad) JNIHelper::handlePromptConsent();
    untilHandedOver();
    harness_->advance(HomeScene::kFadeSeconds);
    const std::string screen = fronttest::className(runningLayer());
    EXPECT_EQ(screen, c.expectedScreen);
    // The default tells a cleared shortcut, stored as an empty string, from a key that is not
    // there.
    EXPECT_EQ(store()->getStringForKey(keys::SHORTCUT, "<none>"), c.shortcutAfter);
    EXPECT_EQ(game->consentPromptPending, 0);
    // The start-up counts as done only when it reaches a screen other than the terms.
    EXPECT_EQ(game->splashDone, screen == "PrivacyScene" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplashHandOver,
    ::testing::Values(
        HandOverCase{"Home", false, false, "", "HomeScene", ""},
        HandOverCase{"Lobby", false, false, "multiplayer", "MultiPlayerStageScene", ""},
        HandOverCase{"StoryList", false, false, "story", "SinglePlayerScene", ""},
        HandOverCase{"ShortcutIsCaseSensitive", false, false, "Story", "HomeScene", ""},
        HandOverCase{"UnknownShortcut", false, false, "stats", "HomeScene", ""},
        // The shortcut waits, neither read nor cleared, behind the terms.
        HandOverCase{"PromptDuringTheLoad", true, false, "story", "PrivacyScene", "story"},
        HandOverCase{"UnansweredFromAnEarlierRun", false, true, "multiplayer", "PrivacyScene",
                     "multiplayer"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored name holding a forbidden word never reaches a screen; it is replaced and saved with the
// cloud copy. Any other name stays, in whatever case it is written.
TEST_F(Splash, AForbiddenNameBecomesLion) {
    // The word is taken from the game's own list, so the test follows the list when it changes.
    const std::string list =
        engine::FileUtils::getInstance()->getStringFromFile(VGame::kBadWordsFile);
    rapidjson::Document words;
    words.Parse(list.c_str());
    // Indexing needs a filled array whose first entry is text, so the test stops here otherwise.
    ASSERT_TRUE(words.IsArray() && !words.Empty() && words[0].IsString());
    std::string forbidden = words[0].GetString();
    // The capital letter shows that case is ignored in the match. The cast to unsigned char is
    // needed because toupper is undefined for negative values.
    forbidden[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(forbidden[0])));
    struct Case {
        std::string name;
        std::string expected;
        int cloudSaves;
    };
    // The second name has the word inside a longer one, so a match does not need word boundaries.
    const std::vector<Case> cases = {
        {"Guest", "Guest", 0},
        {"Kim " + forbidden + "face", SplashScene::kBadNameReplacement, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VGame* game = relaunch();
        game->getUserData()[keys::USER_ID] = "gdevice-1";
        game->getUserData()[keys::USER_NAME] = c.name;
        // Only the saves made from here on count, hence the difference taken below.
        const int savesBefore = cloudSaves();
        startSplash();
        untilHandedOver();
        // The save is made with a delay, so the clock has to pass it before the saves are counted.
        harness_->advance(VGame::kSaveDelay);
        EXPECT_EQ(userText(keys::USER_NAME), c.expected);
        EXPECT_EQ(cloudSaves() - savesBefore, c.cloudSaves);
    }
}

// The daily challenges are offered on the home screen only on a launch after the first, and only
// when the set has expired.
TEST_F(Splash, DailyChallengesAreOfferedOnlyForAnExpiredSetAfterTheFirstLaunch) {
    struct Case {
        const char* what;
        int launchesBefore;
        bool expired;
        bool offered;
    };
    const Case cases[] = {{"first launch", 0, true, false},
                          {"later, expired", 1, true, true},
                          {"later, still running", 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        store()->setIntegerForKey(keys::SESSION_COUNT, c.launchesBefore);
        // The expiry is an absolute time in minutes, kept as text: one minute ago for an expired
        // set, an hour ahead for a running one.
        const long expiry = VGame::getTimeInMins() + (c.expired ? -1 : 60);
        store()->setStringForKey("challenges_expires_in", std::to_string(expiry));
        // The game object made by relaunch() existed before these values were stored, so it is
        // dropped and startGame() makes one that starts from them.
        VGame::destroyInstance();
        startGame();
        startSplash();
        EXPECT_EQ(HomeScene::s_ShowDailyChallengeDialog, c.offered);
    }
}

}  // namespace
