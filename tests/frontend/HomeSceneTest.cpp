/*
 * Drives the home screen with taps, key presses, game events and a clock that the tests advance,
 * then checks which screen runs, which dialog lies on top of its overlay and what has been stored.
 * A test first prepares the player, the stored flags, the queued rewards and the host's answers,
 * and only then opens the screen, because the screen acts on them as it enters. The delays come
 * from HomeScene's own constants, so a test can stop just short of one and then step just past it.
 * The helpers look up the running screen anew on each call, which lets them work across scene
 * changes. Several tables of cases run one test body over many starting states.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/StandInDialog.h"
#include "core/VDialog.h"
#include "core/VMessagePopup.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MPInvitationDialog.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/DailyChallenge.h"
#include "social/LoginDialog.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::className;
using fronttest::FrontendFixture;

// Slack around a timed step. A test advances to 0.05 s before the step, checks that nothing has
// happened, then advances twice the margin to stand 0.05 s past it.
constexpr float kMargin = 0.05f;
// Time for a dialog to finish opening or closing before a test taps it, sends it a key or looks
// for what came of it.
constexpr float kDialogSettles = 1.0f;
// The fixture's host uuid, device-1, with a g in front. The gating cases expect this player to be
// asked to log in, and the one with the id below to be let through.
constexpr const char* kGuestId = "gdevice-1";
constexpr const char* kSocialId = "fb42";

class Home : public FrontendFixture {
protected:
    // A player past the first story level, so no first-run tutorial blocks the screen.
    VGame* startPlayer(const std::string& id = kGuestId) {
        // The game has to be initialised before its record and level can be set, and both must be
        // in place before the screen opens.
        VGame* game = startGame();
        game->getUserData()[keys::USER_ID] = id;
        game->setCurrentLevelIndex(2);
        // The splash loads the daily challenges before the home screen ever shows.
        DailyChallenge::start();
        return game;
    }
    // run() draws one frame, so what the screen does at once on entry is done when this returns,
    // while its delayed steps are still to come. The result is null if another layer is running.
    HomeScene* openHome() {
        run(HomeScene::createScene());
        return running<HomeScene>();
    }
    // The last child of the overlay is the one on top. Null does not mean an empty overlay:
    // tutorial nodes live there too, and they are not VDialogs.
    VDialog* dialogOnTop() const {
        HomeScene* home = running<HomeScene>();
        if (!home || home->getOverlay()->getChildren().empty()) return nullptr;
        return dynamic_cast<VDialog*>(home->getOverlay()->getChildren().back());
    }
    // Gives the dialog's actual class, or an empty string without a dialog, which is how the case
    // tables write "none".
    std::string dialogName() const { return className(dialogOnTop()); }
    // Needs a running home screen and finds only its direct children, so nodes in the overlay have
    // to be fetched from there. A failed assertion here ends this helper, not the test that called
    // it.
    void tapTag(int tag) {
        engine::Node* button = running<HomeScene>()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        harness_->tap(button);
    }
    // Comparing class names lets a test expect a screen without needing that screen's type.
    std::string screen() const { return className(runningLayer()); }
    int livesTaken() const {
        return VGame::kLifeSlots - VGame::getInstance()->getNoOfLivesAvailable();
    }
    int losses() const {
        return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_LOSSES).asInt();
    }
};

// The two flags as an unfinished match leaves them in storage, followed by the totals expected
// once the home screen has settled them.
struct AbandonedCase {
    const char* name;
    bool singlePlayer;
    bool multiplayer;
    int livesTaken;
    int losses;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Failures then print the case's name instead of its raw bytes.
void PrintTo(const AbandonedCase& c, std::ostream* out) {
    *out << c.name;
}

class HomeAbandoned : public Home, public ::testing::WithParamInterface<AbandonedCase> {};

TEST_P(HomeAbandoned, ASetFlagCostsALifeAndAnOnlineOneALoss) {
    const AbandonedCase& c = GetParam();
    startPlayer();
    // Both flags are written before the screen opens, since the lives and losses are checked
    // straight after its first frame.
    store()->setBoolForKey(keys::SP_STARTED, c.singlePlayer);
    store()->setBoolForKey(keys::MP_STARTED, c.multiplayer);
    openHome();
    EXPECT_EQ(livesTaken(), c.livesTaken);
    EXPECT_EQ(losses(), c.losses);
    // The default is true, so a key that is merely absent would fail here: the flag has to be
    // stored as false.
    EXPECT_FALSE(store()->getBoolForKey(keys::SP_STARTED, true));
    EXPECT_FALSE(store()->getBoolForKey(keys::MP_STARTED, true));
    // The next home screen of the run finds nothing left to settle.
    run(HomeScene::createScene());
    EXPECT_EQ(livesTaken(), c.livesTaken);
    EXPECT_EQ(losses(), c.losses);
}

// The flags are settled separately and add up: with both set, each match takes a life, which makes
// 2, but only the online one is a loss, which makes 1.
INSTANTIATE_TEST_SUITE_P(Cases, HomeAbandoned,
                         ::testing::Values(AbandonedCase{"None", false, false, 0, 0},
                                           AbandonedCase{"SinglePlayer", true, false, 1, 0},
                                           AbandonedCase{"Multiplayer", false, true, 1, 1},
                                           AbandonedCase{"Both", true, true, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first-run tutorial leaves only the story half working, and it goes straight to the story
// list through a fade instead of the transition.
class HomeFirstRun : public Home, public ::testing::WithParamInterface<int> {};

TEST_P(HomeFirstRun, EveryButtonButTheStoryHalfIsIgnored) {
    // startPlayer() is not used here because it moves the player to level index 2, which would
    // keep the tutorial from blocking the screen.
    startGame()->getUserData()[keys::USER_ID] = kSocialId;
    HomeScene* home = openHome();
    ASSERT_TRUE(home->isBlocked());
    tapTag(GetParam());
    harness_->advance(kDialogSettles);
    EXPECT_EQ(screen(), "HomeScene");
    EXPECT_EQ(dialogOnTop(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tags, HomeFirstRun,
                         ::testing::Values(HomeScene::kMultiplayerTag, HomeScene::kStatsTag,
                                           HomeScene::kSettingsTag, HomeScene::kFeedbackTag,
                                           HomeScene::kDailyChallengeTag, HomeScene::kDictTag));

TEST_F(Home, OnTheFirstRunTheStoryHalfFadesToTheStoryListAndNothingIsOffered) {
    startGame();
    DailyChallenge::start();
    // Two offers are made ready before the screen opens, a queued reward and the daily challenges,
    // so that the tutorial has something to hold back.
    DailyChallenge::setChallengeCompleted(3, true);
    HomeScene::s_ShowDailyChallengeDialog = true;
    HomeScene* home = openHome();
    EXPECT_TRUE(home->isBlocked());
    // The request is spent on entry even though the tutorial keeps its dialog from showing. The
    // queued reward is treated differently and stays in its queue.
    EXPECT_FALSE(HomeScene::s_ShowDailyChallengeDialog);
    harness_->advance(kDialogSettles);
    EXPECT_EQ(dialogOnTop(), nullptr);
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), 3) << "the reward still waits";

    // Well before the transition would have ended.
    tapTag(HomeScene::kStoryTag);
    harness_->advance(HomeScene::kFadeSeconds + kMargin);
    EXPECT_EQ(screen(), "SinglePlayerScene");
}

TEST_F(Home, WithoutTheTutorialTheStoryHalfRunsItsTransitionFirst) {
    startPlayer();
    openHome();
    tapTag(HomeScene::kStoryTag);
    harness_->advance(HomeScene::kStoryTransitionSeconds - kMargin);
    EXPECT_EQ(screen(), "HomeScene");
    // Just before the transition ends the story character has already shrunk to nothing, while the
    // home screen is still the running one.
    EXPECT_EQ(running<HomeScene>()->getChildByName(HomeScene::kStoryCharacterName)->getScale(), 0);
    harness_->advance(2 * kMargin);
    EXPECT_EQ(screen(), "SinglePlayerScene");
}

TEST_F(Home, ASecondTapDuringTheTransitionStartsNothingMore) {
    // With this id a multiplayer tap that got through would lead to another screen rather than to
    // a login dialog.
    startPlayer(kSocialId);
    openHome();
    tapTag(HomeScene::kStoryTag);
    harness_->advance(kMargin);
    tapTag(HomeScene::kMultiplayerTag);
    // Counted after both taps, so the one further change allowed is the move to the story list. A
    // second one would mean that the multiplayer tap had also started something.
    const std::size_t changes = harness_->sceneChanges().size();
    harness_->advance(HomeScene::kStoryTransitionSeconds + kDialogSettles);
    EXPECT_EQ(screen(), "SinglePlayerScene");
    EXPECT_EQ(harness_->sceneChanges().size(), changes + 1);
}

// What the first home screen of a process offers on entry: an invitation before everything, then
// the daily challenges when the splash asked for them, else the queued rewards; a later home screen
// does not look for an invitation again.
TEST_F(Home, AnInvitationIsLookedForOncePerProcessAndComesFirst) {
    startPlayer();
    // Together with the next two steps this makes all three kinds of offer available at once, so
    // the dialog that appears shows which comes first.
    host_.pendingMPInvitation =
        R"({"roomId":"r1","opponentId":"fb7","opponentName":"Ana","xp":120,"icon":3})";
    DailyChallenge::setChallengeCompleted(5, true);
    HomeScene::s_ShowDailyChallengeDialog = true;
    openHome();
    harness_->advance(kDialogSettles);
    EXPECT_EQ(dialogName(), "MPInvitationDialog");
    // The request for the daily challenges is used up although the invitation took its place. That
    // is why the second home screen goes on to the queued reward.
    EXPECT_FALSE(HomeScene::s_ShowDailyChallengeDialog);
    EXPECT_EQ(callsTo("getPendingMPInvitation"), 1);

    // The count of host calls staying at 1 shows that this screen did not ask again. The wait is
    // longer than the half second before a reward, so the reward for challenge 5 is up by then.
    run(HomeScene::createScene());
    harness_->advance(kDialogSettles);
    EXPECT_EQ(callsTo("getPendingMPInvitation"), 1);
    EXPECT_EQ(dialogName(), "ChallengeCompletedDialog");
}

TEST_F(Home, AnExpiredSetIsOfferedAfterItsDelay) {
    startPlayer();
    HomeScene::s_ShowDailyChallengeDialog = true;
    openHome();
    harness_->advance(HomeScene::kDailyChallengeDelay - kMargin);
    EXPECT_EQ(dialogOnTop(), nullptr);
    // Only the dialog's presence is checked, so it need not have finished opening.
    harness_->advance(2 * kMargin);
    EXPECT_EQ(dialogName(), "DailyChallenge");
    EXPECT_FALSE(HomeScene::s_ShowDailyChallengeDialog);
}

// Each queued reward is shown half a second after the one before it hid, newest first.
TEST_F(Home, QueuedRewardsAreShownOneAfterAnotherNewestFirst) {
    startPlayer();
    for (int index : {3, 7, 12}) DailyChallenge::setChallengeCompleted(index, true);
    openHome();
    std::vector<int> shown;
    // Rounds 0 to 2 show 12, 7 and 3. The fourth round waits just as long, finds no dialog and
    // leaves the loop, which shows that nothing is offered twice.
    for (int round = 0; round < 4; ++round) {
        harness_->advance(HomeScene::kCompletedChallengeDelay - kMargin);
        EXPECT_EQ(dialogOnTop(), nullptr) << "round " << round;
        harness_->advance(2 * kMargin);
        auto* reward = dynamic_cast<ChallengeCompletedDialog*>(dialogOnTop());
        if (!reward) break;
        shown.push_back(reward->getIndex());
        // The dialog is left to finish opening before the back key is sent to close it.
        harness_->advance(kDialogSettles);
        harness_->pressBack();
        // Stops as soon as the dialog has gone, because the next delay counts from that moment. A
        // fixed wait would use up part of it and upset the check at the top of the next round.
        harness_->advanceUntil([this] { return dialogOnTop() == nullptr; }, kDialogSettles);
    }
    EXPECT_EQ(shown, (std::vector<int>{12, 7, 3}));
    // -1 is the answer of an empty queue.
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), -1);
}

// One way into a part of the game: a button's tag or an event, the time to wait, and what should
// then be seen. The dialog is compared only if the home screen still runs, and forMultiplayer only
// if that dialog is a LoginDialog.
struct GatingCase {
    const char* name;
    const char* playerId;
    int tag;            // 0: none
    const char* event;  // nullptr: none
    float wait;
    const char* dialog;  // "" for none
    bool forMultiplayer;
    const char* screen;
};

void PrintTo(const GatingCase& c, std::ostream* out) {
    *out << c.name;
}

class HomeGating : public Home, public ::testing::WithParamInterface<GatingCase> {};

TEST_P(HomeGating, GuestsAreAskedToLogInWhereAnAccountIsNeeded) {
    const GatingCase& c = GetParam();
    startPlayer(c.playerId);
    openHome();
    if (c.tag != 0) tapTag(c.tag);
    if (c.event) VGame::getInstance()->sendCustomEvent(c.event);
    harness_->advance(c.wait);
    EXPECT_EQ(screen(), c.screen);
    if (std::string(c.screen) != "HomeScene") return;
    EXPECT_EQ(dialogName(), c.dialog);
    // The login dialog carries the reason it was opened: true from the multiplayer button or the
    // start event, false from the statistics button.
    if (auto* login = dynamic_cast<LoginDialog*>(dialogOnTop())) {
        EXPECT_EQ(login->isForMultiplayer(), c.forMultiplayer);
    }
}

// Waits shared by the cases below. Those for a change of screen end a margin after it, while the
// one for a guest's start event adds the event's own delay to the time a dialog needs to settle.
constexpr float kAfterFade = HomeScene::kFadeSeconds + kMargin;
constexpr float kAfterMultiplayer = HomeScene::kMultiplayerTransitionSeconds + kMargin;
constexpr float kAfterStartEvent = HomeScene::kStartMultiplayerDelay + kDialogSettles;

// The start event meets the same login check as the multiplayer button, only later: a social
// player waits for the delay and then the whole transition. The event in the LoginDone case has no
// such delay, so the transition alone is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeGating,
    ::testing::Values(GatingCase{"GuestMultiplayer", kGuestId, HomeScene::kMultiplayerTag, nullptr,
                                 kDialogSettles, "LoginDialog", true, "HomeScene"},
                      GatingCase{"GuestStats", kGuestId, HomeScene::kStatsTag, nullptr,
                                 kDialogSettles, "LoginDialog", false, "HomeScene"},
                      GatingCase{"GuestStartEvent", kGuestId, 0, events::EVENT_START_MP_SCENE,
                                 kAfterStartEvent, "LoginDialog", true, "HomeScene"},
                      GatingCase{"SocialMultiplayer", kSocialId, HomeScene::kMultiplayerTag,
                                 nullptr, kAfterMultiplayer, "", false, "MultiPlayerStageScene"},
                      GatingCase{"SocialStats", kSocialId, HomeScene::kStatsTag, nullptr,
                                 kAfterFade, "", false, "StatsScene"},
                      GatingCase{"SocialStartEvent", kSocialId, 0, events::EVENT_START_MP_SCENE,
                                 HomeScene::kStartMultiplayerDelay + kAfterMultiplayer, "", false,
                                 "MultiPlayerStageScene"},
                      GatingCase{"LoginDone", kSocialId, 0, events::EVENT_SHOW_MP_SCENE,
                                 kAfterMultiplayer, "", false, "MultiPlayerStageScene"},
                      GatingCase{"GuestDictionary", kGuestId, HomeScene::kDictTag, nullptr,
                                 kAfterFade, "", false, "DictScene"},
                      GatingCase{"GuestSettings", kGuestId, HomeScene::kSettingsTag, nullptr,
                                 kDialogSettles, "SettingsDialog", false, "HomeScene"},
                      GatingCase{"GuestFeedback", kGuestId, HomeScene::kFeedbackTag, nullptr,
                                 kDialogSettles, "FeedbackDialog", false, "HomeScene"},
                      GatingCase{"GuestDailyChallenges", kGuestId, HomeScene::kDailyChallengeTag,
                                 nullptr, kDialogSettles, "DailyChallenge", false, "HomeScene"},
                      GatingCase{"ChallengesEvent", kGuestId, 0,
                                 events::EVENT_SHOW_DAILY_CHALLENGES,
                                 HomeScene::kShowDailyChallengesDelay + kDialogSettles,
                                 "DailyChallenge", false, "HomeScene"}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving the game from the home screen loses nothing that was asked to be saved: the life and
// the loss of an abandoned match, still in their debounced writes, are on storage afterwards.
TEST_F(Home, TheBackKeyEndsTheGameAfterItsWritesAreSaved) {
    startPlayer();
    store()->setBoolForKey(keys::SP_STARTED, true);
    store()->setBoolForKey(keys::MP_STARTED, true);
    openHome();
    // Makes sure that writes are still waiting at this point. Otherwise the later check for none
    // would hold without the back key having saved anything.
    ASSERT_GT(store()->pendingChanges(), 0u);
    // Forgets the calls made while the screen opened, so the first call recorded afterwards comes
    // from the back key.
    host_.clear();
    harness_->pressBack();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    ASSERT_FALSE(host_.calls().empty());
    EXPECT_EQ(host_.calls().front().method, "trackGameEnd");
    EXPECT_EQ(store()->pendingChanges(), 0u);

    // What a new process would read.
    engine::UserDefault::destroyInstance();
    // Counts the life slots, numbered from 1, that are stored as anything but available. A slot
    // that was never written reads as available, so the 2 expected are the lives of the two
    // abandoned matches.
    int pending = 0;
    for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
        pending += store()->getIntegerForKey(keys::LIFE_STATUS_PREFIX + std::to_string(slot),
                                             VGame::kLifeAvailable) != VGame::kLifeAvailable;
    }
    EXPECT_EQ(pending, 2);
    // The record is read back from its file, since the running game would report the loss from
    // memory whether or not it had been saved.
    engine::ValueMap record;
    ASSERT_TRUE(engine::FileUtils::getInstance()->loadValueMapFromFile(
        engine::FileUtils::getInstance()->writableFilePath(VGame::kUserDataFile), record));
    EXPECT_EQ(engine::valueForKey(record, keys::USER_LOSSES).asInt(), 1);
}

TEST_F(Home, TheBackKeyClosesADialogBeforeItLeavesTheGame) {
    startPlayer();
    openHome();
    tapTag(HomeScene::kSettingsTag);
    harness_->advance(kDialogSettles);
    ASSERT_EQ(dialogName(), "SettingsDialog");
    // On a bare home screen this same key ends the game, so the game still running shows that the
    // open dialog changed what the key does.
    harness_->pressBack();
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(Home, TheBrainPowerBadgeShowsAtMostFiveCharacters) {
    // The limit is on characters, not digits. 12345 fits as it is, 123456 keeps its first four and
    // gets dots, and -12345 is also six long because the minus sign counts, so it is cut to -123
    // and dots.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {12345, "12345"}, {123456, "1234..."}, {-12345, "-123..."}};
    for (const auto& [brainPower, text] : cases) {
        SCOPED_TRACE(text);
        // Each case starts from a newly initialised game. The value and the level are set before
        // the screen opens, so the badge shows them and no first-run tutorial appears.
        relaunch()->getUserData()[keys::USER_XP] = brainPower;
        VGame::getInstance()->setCurrentLevelIndex(2);
        HomeScene* home = openHome();
        const auto* label =
            dynamic_cast<const engine::Label*>(harness_->findByName(HomeScene::kBrainPowerName));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
        EXPECT_NE(home, nullptr);
    }
}

TEST_F(Home, TheDictionaryCarriesItsNewBadgeUntilItHasBeenOpened) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        relaunch()->setCurrentLevelIndex(2);
        // Set only after the relaunch, which replaces the UserDefault instance that store()
        // returns.
        store()->setBoolForKey(keys::DICT_OPENED, opened);
        openHome();
        EXPECT_EQ(harness_->findByName(HomeScene::kNewBadgeName) != nullptr, !opened);
    }
}

TEST_F(Home, TheDailyRewardTutorialHoldsTheScreenUntilItsOk) {
    VGame* game = startPlayer();
    // With this tutorial complete the daily reward tutorial, TUTORIAL_SP_5, is the one that shows,
    // although the player is past the first-run one.
    game->setTutorialComplete(TUTORIAL_SP_4);
    HomeScene* home = openHome();
    ASSERT_TRUE(home->isBlocked());
    tapTag(HomeScene::kStoryTag);
    // Waits out a whole story transition, so a tap that was only delayed rather than ignored would
    // be noticed too.
    harness_->advance(HomeScene::kStoryTransitionSeconds + kMargin);
    EXPECT_EQ(screen(), "HomeScene");

    engine::Node* ok = home->getOverlay()->getChildByTag(HomeScene::kTutorialOkTag);
    ASSERT_NE(ok, nullptr);
    harness_->tap(ok);
    // The tap takes the tutorial's nodes away, marks the tutorial as done and frees the screen,
    // all without a wait. The story tap that was ignored before then works.
    EXPECT_TRUE(home->getOverlay()->getChildren().empty());
    EXPECT_FALSE(game->pendingTutorial(TUTORIAL_SP_5));
    EXPECT_FALSE(home->isBlocked());
    tapTag(HomeScene::kStoryTag);
    harness_->advance(HomeScene::kStoryTransitionSeconds + kMargin);
    EXPECT_EQ(screen(), "SinglePlayerScene");
}

// A custom message from the host goes over a tutorial without taking it away: once the message is
// closed, the tutorial still shows and still leads on, so the screen is never left blocked.
class HomeMessage : public Home {
protected:
    // The title is stored before the event is sent, so that it is there when the popup opens. The
    // result is null if something other than the message is on top.
    VMessagePopup* showMessage() {
        store()->setStringForKey(keys::CM_TITLE_TEXT, "Welcome back");
        VGame::getInstance()->sendCustomEvent(events::EVENT_SHOW_MESSAGE_POPUP);
        harness_->advance(kDialogSettles);
        return dynamic_cast<VMessagePopup*>(dialogOnTop());
    }
    // The popup must not be used after this call, as it has left the overlay. The check allows for
    // tutorial nodes that remain there, since they are not dialogs.
    void closeMessage(VMessagePopup* popup) {
        harness_->tap(popup->getCloseSprite());
        harness_->advance(kDialogSettles);
        EXPECT_EQ(dialogOnTop(), nullptr);
    }
};

TEST_F(HomeMessage, OverTheFirstRunTutorialTheStoryCharacterStays) {
    startGame();
    HomeScene* home = openHome();
    ASSERT_TRUE(home->isBlocked());
    VMessagePopup* popup = showMessage();
    ASSERT_NE(popup, nullptr);
    engine::Node* character = harness_->findByName(HomeScene::kStoryCharacterName);
    ASSERT_NE(character, nullptr);
    // During the first run the character sits in the overlay, the same node that holds the
    // message, so clearing the overlay for the message would remove it.
    EXPECT_EQ(character->getParent(), home->getOverlay());
    closeMessage(popup);
    // The same node is expected, not just one of the same name: the character has stayed in place
    // rather than being built again.
    EXPECT_EQ(harness_->findByName(HomeScene::kStoryCharacterName), character);
    tapTag(HomeScene::kStoryTag);
    harness_->advance(HomeScene::kFadeSeconds + kMargin);
    EXPECT_EQ(screen(), "SinglePlayerScene");
}

TEST_F(HomeMessage, OverTheDailyRewardTutorialItsOkStillEndsIt) {
    startPlayer()->setTutorialComplete(TUTORIAL_SP_4);
    HomeScene* home = openHome();
    VMessagePopup* popup = showMessage();
    ASSERT_NE(popup, nullptr);
    closeMessage(popup);
    // The button is looked up only after the message has closed, so this also shows that the
    // tutorial is still there to be answered.
    engine::Node* ok = home->getOverlay()->getChildByTag(HomeScene::kTutorialOkTag);
    ASSERT_NE(ok, nullptr);
    harness_->tap(ok);
    EXPECT_FALSE(home->isBlocked());
    EXPECT_FALSE(VGame::getInstance()->pendingTutorial(TUTORIAL_SP_5));
}

}  // namespace
