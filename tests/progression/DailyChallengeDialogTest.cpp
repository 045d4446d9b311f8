// The daily challenges dialog on the fake clock: the opening on an expired and on a running set,
// the countdown, the resets (each gives exactly one new dialog), the GO button of every task, and
// how the cards look.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "core/MatchKeys.h"
#include "core/VLabel.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "match/GameScene.h"
#include "progression/ChallengeResetDialog.h"
#include "tests/progression/DailyDialogFixture.h"

namespace dailytest {
namespace {

using ChallengeWidget = DailyChallenge::ChallengeWidget;

constexpr const char* kMenuOpened = DailyChallenge::kMenuOpenedReport;
constexpr const char* kResetReport = "Challenge Reset";
constexpr const char* kCommonLanding = "sounds/GSpar_DailyChallenge_Common.mp3";
// One frame late at most: a step scheduled between frames starts counting with the next one.
constexpr float kOneFrameLate = 2 * engine::testing::Harness::kFrame;
// Moves add up in floats.
constexpr float kAtRest = 0.01f;
// The first draw of an installation.
const std::vector<int> kFirstSet(DailyChallenge::kFirstSet.begin(),
                                 DailyChallenge::kFirstSet.end());

using DailyDialog = DailyDialogFixture;

// --- The opening.

struct OpeningCase {
    const char* name;
    bool expired;
    float stepsAt;  // the reset button and the cards
    // Seconds from the opening tap until each card is at rest, by slot. In a draw the cards land
    // one after another; in a standing set all three share one time.
    std::array<float, DailyChallenge::kSetSize> restAt;
    float spinStopsAt;  // < 0: no spin sound
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct. With
// it a failing case is reported by its name instead of as raw bytes.
void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

// A drawn card rests once the wait before the slots, its own run of blurred pictures and its entry
// move are over. Only the blur count differs between the cards, so the three rest times differ by
// whole multiples of kBlurStep.
constexpr float restOf(std::size_t card) {
    return DailyChallenge::kSlotAnimsDelayDrawing +
           DailyChallenge::kBlurCounts[card] * DailyChallenge::kBlurStep +
           DailyChallenge::kCardEntrySeconds;
}

// In a draw the spin sound stops one last bounce before the third card rests, so its time is taken
// back from restOf(2). The draw's reset button has a delay of its own, which the test puts in
// place of stepsAt.
const OpeningCase kOpeningCases[] = {
    {"ExpiredSetIsDrawnAndSpunIn",
     true,
     DailyChallenge::kSlotAnimsDelayDrawing,
     {restOf(0), restOf(1), restOf(2)},
     restOf(2) - DailyChallenge::kLastBounceSeconds},
    {"RunningSetStandsInPlace",
     false,
     DailyChallenge::kStepDelayStanding,
     {DailyChallenge::kStepDelayStanding, DailyChallenge::kStepDelayStanding,
      DailyChallenge::kStepDelayStanding},
     -1},
};

// The fixture is not a parameterised one, so the parameter comes in through WithParamInterface.
// The plain value tests below, which need no dialog, use TestWithParam directly.
class DailyOpening : public DailyDialog, public ::testing::WithParamInterface<OpeningCase> {};

// Watches the dialog frame by frame and notes when each thing first happens.
TEST_P(DailyOpening, StepsComeOnTime) {
    const OpeningCase& c = GetParam();
    // The expired case stores nothing: with no active set the dialog has to draw one, just as
    // after an expiry.
    if (!c.expired) storeSet({0, 4, 22});
    // The standing case later compares the whole sound and host logs, so they are emptied right
    // before the tap that opens the dialog. The pop-in sound therefore still counts.
    forget();
    DailyChallenge* dialog = openFromHome();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->isNewDraw(), c.expired);

    std::map<std::string, float> firstSeen;
    // Only the first time is kept; a condition that holds on later frames does not move it. Times
    // are taken after the frame has run, so the earliest possible one is a full frame.
    const auto note = [&](const std::string& what, bool happened, float now) {
        if (happened && !firstSeen.count(what)) firstSeen[what] = now;
    };
    float now = 0;
    int spinId = VGame::kNoSound;
    while (now < kEverythingSettles) {
        harness_->frame();
        now += engine::testing::Harness::kFrame;
        note("reset button",
             dialog->getBackground()->getChildByTag(DailyChallenge::kResetTag) != nullptr, now);
        note("cards", !dialog->getCards().empty(), now);
        for (std::size_t k = 0; k < dialog->getCards().size(); ++k) {
            const ChallengeWidget* card = dialog->getCards()[k].get();
            const engine::Vec2 rest(DailyChallenge::kWindowWidth / 2,
                                    DailyChallenge::kCardHeights[k]);
            // Both conditions are needed: a card that is still bouncing can pass through its
            // resting place, and a card that has not started to move may have no action yet.
            note("card " + std::to_string(k) + " at rest",
                 card->getPosition().distance(rest) < kAtRest &&
                     card->getNumberOfRunningActions() == 0,
                 now);
        }
        // The last real id is kept outside the dialog, so the matching stop line can still be
        // found in the log when the dialog no longer reports a running sound.
        if (dialog->getSpinSoundId() != VGame::kNoSound) spinId = dialog->getSpinSoundId();
        note("spin stopped",
             spinId != VGame::kNoSound &&
                 std::find(sounds_.log.begin(), sounds_.log.end(),
                           "stop " + std::to_string(spinId)) != sounds_.log.end(),
             now);
    }

    // Reading with [] gives 0 for a step that was never seen, so a missing step fails against its
    // expected delay rather than passing unnoticed.
    EXPECT_NEAR(firstSeen["reset button"],
                c.expired ? DailyChallenge::kResetButtonDelayDrawing : c.stepsAt, kOneFrameLate);
    EXPECT_NEAR(firstSeen["cards"], c.stepsAt, kOneFrameLate);
    // This has to be an assertion that ends the test, because the loop below reports on one entry
    // for each of the set's slots.
    ASSERT_EQ(dialog->getCards().size(), DailyChallenge::kSetSize);
    for (std::size_t k = 0; k < DailyChallenge::kSetSize; ++k) {
        EXPECT_NEAR(firstSeen["card " + std::to_string(k) + " at rest"], c.restAt[k], kOneFrameLate)
            << "card " << k;
    }
    if (c.spinStopsAt < 0) {
        // Asked with count, since [] would create the entry and hide that the sound never stopped.
        EXPECT_EQ(firstSeen.count("spin stopped"), 0u);
        // Nothing but the dialog's own pop-in sound.
        EXPECT_EQ(sounds_.log,
                  (std::vector<std::string>{"play " + std::string(VDialog::kOpenSound)}));
        // The helper puts a space before each argument, so an empty last argument leaves the
        // trailing space in the expected text.
        EXPECT_EQ(hostCalls(),
                  (std::vector<std::string>{"trackEvent " + std::string(kMenuOpened) + " "}));
        EXPECT_EQ(DailyChallenge::getActiveChallenges(), (std::vector<int>{0, 4, 22}));
    } else {
        // After the dialog's own pop-in sound.
        EXPECT_EQ(sounds_.log[1], "play " + std::string(DailyChallenge::kSpinSound));
        EXPECT_NEAR(firstSeen["spin stopped"], c.spinStopsAt, kOneFrameLate);
        // One landing for each of the three cards; every card of the first set lands with the
        // common sound.
        EXPECT_EQ(played(kCommonLanding), 3);
        EXPECT_EQ(DailyChallenge::getActiveChallenges(), kFirstSet);
        EXPECT_EQ(reports(kMenuOpened), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, DailyOpening, ::testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDialog, ADialogClosedBeforeItsCardsDrawsNothingAndLeavesTheSetToTheNextOne) {
    DailyChallenge* dialog = openFromHome();
    harness_->advance(kDialogSettles);
    // The dialog is hidden after its pop-in but before the delay for the cards has run out. The
    // draw belongs to that later step, so neither a set is stored nor a spin sound played.
    dialog->hide();
    harness_->advance(kDialogSettles);
    EXPECT_EQ(top<DailyChallenge>(), nullptr);
    EXPECT_TRUE(DailyChallenge::getActiveChallenges().empty());
    EXPECT_EQ(played(DailyChallenge::kSpinSound), 0);

    // Still a new draw, because the closed dialog left no set behind. The second dialog then
    // stores the same first set the closed one would have drawn.
    EXPECT_TRUE(openFromHome()->isNewDraw());
    harness_->advance(kEverythingSettles);
    EXPECT_EQ(DailyChallenge::getActiveChallenges(), kFirstSet);
}

// --- The countdown.

struct CountdownCase {
    std::int64_t minutes;
    const char* text;
};

class DailyCountdownText : public ::testing::TestWithParam<CountdownCase> {};

// Hours are the whole sixties and minutes the remainder: 65 is 1 hour and 5 minutes, "01:05", and
// 599 is 9 times 60 plus 59, "09:59". The cases lie on both sides of each change from one digit to
// two, where the padding could go wrong.
TEST_P(DailyCountdownText, HoursAndMinutesTakeTwoDigits) {
    EXPECT_EQ(DailyChallenge::countdownText(GetParam().minutes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Minutes, DailyCountdownText,
                         ::testing::Values(CountdownCase{1, "00:01"}, CountdownCase{9, "00:09"},
                                           CountdownCase{10, "00:10"}, CountdownCase{60, "01:00"},
                                           CountdownCase{65, "01:05"}, CountdownCase{599, "09:59"},
                                           CountdownCase{600, "10:00"}, CountdownCase{725, "12:05"},
                                           CountdownCase{1439, "23:59"}));

TEST_F(DailyDialog, TheCountdownRunsToTheResetAndClosesTheDialog) {
    // The fixture's clock stands at the start of a minute, 19:00 Eastern time.
    storeSet({0, 1, 2});
    // From 19:00 to midnight are 300 minutes, yet 299 are shown, 4 times 60 plus 59: the stored
    // expiry minute is the last one before midnight, not midnight itself.
    EXPECT_EQ(openAndSettle()->getCountdownText(), "04:59");

    const std::int64_t now = VGame::getTimeInMins();
    // The expiry is kept as text in whole minutes. Moving it to one minute ahead makes the next
    // dialog open at "00:01" without running the clock through five hours.
    engine::UserDefault::getInstance()->setStringForKey(DailyChallenge::kExpiresInKey,
                                                        std::to_string(now + 1));
    top<DailyChallenge>()->hide();
    harness_->advance(kDialogSettles);
    forget();
    DailyChallenge* dialog = openFromHome();
    EXPECT_EQ(dialog->getCountdownText(), "00:01");
    harness_->advance(DailyChallenge::kRefreshSeconds);
    // The first refresh still falls in the minute of the opening, so the text stays and the dialog
    // remains. The second one falls in the next minute and finds nothing left.
    EXPECT_EQ(top<DailyChallenge>(), dialog);
    EXPECT_EQ(dialog->getCountdownText(), "00:01");
    // The refresh after the expiry minute has come shows no time left and closes the dialog.
    harness_->advance(DailyChallenge::kRefreshSeconds);
    // Read before the pop-out is run: once that is over the overlay has let go of the dialog and
    // the pointer must not be used.
    EXPECT_EQ(dialog->getCountdownText(), "00:00");
    harness_->advance(kDialogSettles);
    EXPECT_EQ(top<DailyChallenge>(), nullptr);
    const std::vector<std::string> events = posted();
    // Searched for rather than compared as a whole list, so other events posted since the logs
    // were emptied do not matter.
    EXPECT_NE(std::find(events.begin(), events.end(), events::EVENT_CHECK_CHALLENGE_COMPLETE),
              events.end());

    // The set itself expires a minute later, at the Eastern midnight; opened after it, the dialog
    // draws a new set.
    harness_->setClockMs(harness_->clockMs() + 60'000);
    EXPECT_TRUE(openFromHome()->isNewDraw());
}

// In the last minute of a set the countdown shows no time left as the dialog opens; the hide that
// asks for comes before the dialog is shown and is ignored, and the next refresh closes it.
TEST_F(DailyDialog, TheLastMinuteClosesTheDialogAtTheNextRefresh) {
    storeSet({0, 1, 2});
    // With the expiry in the current minute the difference is 0 and the text "00:00". The set is
    // nevertheless not redrawn, because it counts as expired only after its expiry minute has
    // passed.
    engine::UserDefault::getInstance()->setStringForKey(DailyChallenge::kExpiresInKey,
                                                        std::to_string(VGame::getTimeInMins()));
    DailyChallenge* dialog = openFromHome();
    EXPECT_FALSE(dialog->isNewDraw());
    EXPECT_EQ(dialog->getCountdownText(), "00:00");
    harness_->advance(kDialogSettles);
    // Waiting out the pop-in first shows that the early hide had no lasting effect; without the
    // wait, a dialog about to close could pass for one that stays.
    EXPECT_TRUE(dialog->isShown());
    harness_->advance(DailyChallenge::kRefreshSeconds);
    EXPECT_EQ(top<DailyChallenge>(), nullptr);
}

// --- The reset.

enum class Confirmation { NONE, RESET_ANYWAY, CLOSE, BACK_KEY };

struct ResetCase {
    const char* name;
    // By position in the stored set, not by challenge index. The test's set is {0, 1, 2}, where
    // the two happen to agree.
    std::array<bool, DailyChallenge::kSetSize> completed;
    Confirmation confirmation;
    bool confirmationShown;
    bool resets;
};

void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.name;
}

// One unfinished challenge is enough to bring up the confirmation, as the back key case with
// {true, true, false} shows. Only the first route skips it, and of the others only "reset anyway"
// clears the set.
const ResetCase kResetCases[] = {
    {"AllCompletedReplacesItselfAtOnce", {true, true, true}, Confirmation::NONE, false, true},
    {"UnfinishedResetAnyway", {true, false, true}, Confirmation::RESET_ANYWAY, true, true},
    {"UnfinishedClosed", {false, false, false}, Confirmation::CLOSE, true, false},
    {"UnfinishedBackKey", {true, true, false}, Confirmation::BACK_KEY, true, false},
};

class DailyReset : public DailyDialog, public ::testing::WithParamInterface<ResetCase> {};

// Each route ends with one challenges dialog, whether the set was cleared or kept. The final
// dialog is found first and then watched for a long while, so that a second one opened late by
// another path would be noticed.
TEST_P(DailyReset, GivesExactlyOneNewDialog) {
    const ResetCase& c = GetParam();
    const std::vector<int> set = {0, 1, 2};
    storeSet(set);
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (c.completed[i]) complete(set[i]);
    }
    DailyChallenge* first = openAndSettle();
    ASSERT_NE(first, nullptr);
    forget();

    tapButton(first, DailyChallenge::kResetTag);
    // Checked straight after the tap: the old dialog has already given way to its successor,
    // either the confirmation or the new challenges dialog, and the two never stand on top of each
    // other.
    EXPECT_EQ(dialogCount(), 1);
    auto* confirmation = top<ChallengeResetDialog>();
    EXPECT_EQ(confirmation != nullptr, c.confirmationShown);
    if (confirmation) {
        harness_->advance(kDialogSettles);
        switch (c.confirmation) {
            case Confirmation::RESET_ANYWAY:
                tapButton(confirmation, ChallengeResetDialog::kResetAnywayTag);
                break;
            case Confirmation::CLOSE:
                tapButton(confirmation, VDialog::kCloseTag);
                break;
            case Confirmation::BACK_KEY:
                harness_->pressBack();
                break;
            case Confirmation::NONE:
                break;
        }
        // The confirmation hides, and the home screen brings the challenges back a little later.
        harness_->advance(kDialogSettles);
        EXPECT_EQ(top<DailyChallenge>(), nullptr);
        // On this route the dialog is reopened by the home screen after its own delay, not by the
        // confirmation. Looking for it any earlier would find nothing, as the check above shows.
        harness_->advance(HomeScene::kShowDailyChallengesDelay);
    } else {
        EXPECT_EQ(played(DailyChallenge::kClickSound), 1);
    }

    DailyChallenge* fresh = top<DailyChallenge>();
    ASSERT_NE(fresh, nullptr);
    harness_->advance(kEverythingSettles);
    EXPECT_EQ(top<DailyChallenge>(), fresh);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_TRUE(fresh->isShown());
    // The logs were emptied after the first dialog had opened, so this counts the new dialog
    // alone. A kept set is also reported as opened, but not as reset.
    EXPECT_EQ(reports(kMenuOpened), 1);
    EXPECT_EQ(reports(kResetReport), c.resets ? 1 : 0);
    EXPECT_EQ(fresh->isNewDraw(), c.resets);
    // Cleared, the old set is drawn no more: the first draw of the installation takes its place.
    EXPECT_EQ(DailyChallenge::getActiveChallenges(), c.resets ? kFirstSet : set);
    // The new dialog answers its own buttons.
    tapButton(fresh, VDialog::kCloseTag);
    harness_->advance(kDialogSettles);
    EXPECT_EQ(dialogCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, DailyReset, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reset button is up before the cards of a draw: the set is still empty, so it resets at once.
TEST_F(DailyDialog, AResetBeforeTheCardsOfADrawReplacesTheDialogOnce) {
    DailyChallenge* first = openFromHome();
    // Halfway between the two delays the reset button is up and the cards are not, whatever the
    // exact values, as long as the button comes first.
    harness_->advance(
        (DailyChallenge::kResetButtonDelayDrawing + DailyChallenge::kSlotAnimsDelayDrawing) / 2);
    ASSERT_TRUE(first->getCards().empty());
    tapButton(first, DailyChallenge::kResetTag);
    DailyChallenge* fresh = top<DailyChallenge>();
    ASSERT_NE(fresh, first);
    harness_->advance(kEverythingSettles);
    // One report from the first dialog and one from its replacement. The spin sound below is
    // counted once, because the first dialog was gone before its cards came.
    EXPECT_EQ(reports(kMenuOpened), 2);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(fresh->getCards().size(), DailyChallenge::kSetSize);
    EXPECT_EQ(played(DailyChallenge::kSpinSound), 1);
}

// --- The GO buttons.

struct GoCase {
    const char* name;
    int index;
    // nullptr: the match screen's own reports, not compared here.
    std::optional<std::vector<std::string>> hostCalls;
    std::vector<std::string> events;
    // The event that closes the dialog when the task's own screen reports back; nullptr when the
    // dialog closes by itself.
    const char* closingEvent;
    // The screen that follows.
    const char* screen;
};

void PrintTo(const GoCase& c, std::ostream* out) {
    *out << c.name;
}

// These are built before the table that copies them, since objects in one file are initialised
// from top to bottom. Moved below it, they would be copied before they exist.
const std::vector<std::string> kNoCalls;
const std::string kHide = events::EVENT_HIDE_DIALOG;
const std::string kStartLobby = events::EVENT_START_MP_SCENE;

// An empty list of host calls demands that nothing was asked of the host, while nullopt leaves the
// calls unchecked. Events are compared in order, so an online task has to hide the dialog before
// it starts the lobby.
const GoCase kGoCases[] = {
    {"Login",
     4,
     std::vector<std::string>{"connectFacebook true"},
     {},
     events::EVENT_FB_CONNECTED,
     "HomeScene"},
    {"Invite",
     5,
     std::vector<std::string>{"trackEvent Invite A Friend ", "inviteFriends",
                              "trackEvent Invite A Friend Challenge "},
     {},
     events::EVENT_INVITE_FRIENDS,
     "HomeScene"},
    {"PlayNewWords", 0, kNoCalls, {kHide}, nullptr, "HomeScene"},
    {"StartsWith", 1, kNoCalls, {kHide}, nullptr, "HomeScene"},
    {"EndsWith", 2, kNoCalls, {kHide}, nullptr, "HomeScene"},
    {"WinOnline", 9, kNoCalls, {kHide, kStartLobby}, nullptr, "MultiPlayerStageScene"},
    {"WinOnlineInARow", 24, kNoCalls, {kHide, kStartLobby}, nullptr, "MultiPlayerStageScene"},
    {"FinishOnline", 3, kNoCalls, {kHide, kStartLobby}, nullptr, "MultiPlayerStageScene"},
    {"SpecialMatch", 20, std::nullopt, {}, nullptr, "GameScene"},
};

class DailyGo : public DailyDialog, public ::testing::WithParamInterface<GoCase> {};

TEST_P(DailyGo, StartsWhatTheTaskAsksFor) {
    const GoCase& c = GetParam();
    // The challenge under test comes first, so its card is the front one; 34 and 35 only fill the
    // other two slots.
    storeSet({c.index, 34, 35});
    DailyChallenge* dialog = openAndSettle();
    ASSERT_NE(dialog, nullptr);
    forget();
    tapGo(dialog->getCards().front().get());
    EXPECT_EQ(played(DailyChallenge::kClickSound), 1);
    if (c.hostCalls) {
        EXPECT_EQ(hostCalls(), *c.hostCalls);
    }
    EXPECT_EQ(posted(), c.events);
    // Tasks that wait for an answer keep the dialog open. It is given time to close by mistake
    // before the answering event is posted, so only that event can be what closes it.
    if (c.closingEvent) {
        harness_->advance(kDialogSettles);
        EXPECT_TRUE(dialog->isShown());
        post(c.closingEvent);
    }
    harness_->advance(kEverythingSettles);
    EXPECT_EQ(screenName(), c.screen);
    EXPECT_EQ(top<DailyChallenge>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tasks, DailyGo, ::testing::ValuesIn(kGoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDialog, TheSpecialMatchIsPlayedAgainstTheChallengesCharacter) {
    storeSet({20, 34, 35});
    tapGo(openAndSettle()->getCards().front().get());
    // The match replaces the home screen through a fade, so the new scene can be examined only
    // after that.
    GameScene* match = screenAfterFade<GameScene>();
    ASSERT_NE(match, nullptr);

    const engine::ValueMap& map = match->getMatchParameterMap().values();
    const auto text = [&](const char* key) { return engine::valueForKey(map, key).asString(); };
    const auto number = [&](const char* key) { return engine::valueForKey(map, key).asInt(); };
    const auto list = [&](const char* key) {
        std::vector<std::string> texts;
        for (const auto& v : engine::valueForKey(map, key).asValueVector()) {
            texts.push_back(v.asString());
        }
        return texts;
    };
    EXPECT_EQ(number(matchkeys::GAME_TYPE), 1);
    EXPECT_EQ(text(matchkeys::GAME_ROOM_ID), "single_player");
    EXPECT_FALSE(engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool());
    EXPECT_EQ(text(matchkeys::GAME_OPPONENT_CLIENT_ID), "ai");
    EXPECT_EQ(text(matchkeys::GAME_OPPONENT_ID), "");
    EXPECT_EQ(number(matchkeys::GAME_OPPONENT_ICON), 0);
    EXPECT_EQ(text(matchkeys::GAME_OPPONENT_NAME), "Zodeva");
    EXPECT_EQ(number(matchkeys::GAME_OPPONENT_XP), 60);
    EXPECT_EQ(number(matchkeys::GAME_SPECIAL_JSON_IDX), 20);
    EXPECT_EQ(text(matchkeys::GAME_OPPONENT_AVATAR), "icons/emoji3.png");
    EXPECT_EQ(number(matchkeys::GAME_CHARACTER), 3);
    // The rules the challenge gives its opponent.
    EXPECT_EQ(number(matchkeys::RULE_SCORE_TO_WIN), 45);
    EXPECT_EQ(number(matchkeys::RULE_TIME), 22);
    EXPECT_EQ(text(matchkeys::RULE_TEXT), "No A");
    EXPECT_EQ(list(matchkeys::RULE_EXCLUDE_LETTERS), (std::vector<std::string>{"a"}));
    EXPECT_EQ(list(matchkeys::RULE_NOT_ENDS_BOT), (std::vector<std::string>{"a"}));
    EXPECT_EQ(list(matchkeys::FLAVOUR_TEXTS),
              (std::vector<std::string>{"Poof! Your A is gone.:2"}));
    EXPECT_TRUE(match->getMatchParameterMap().specialChallengeIndex().has_value());
}

TEST_F(DailyDialog, AGoButtonWithoutATaskOnlyClicks) {
    // This changes the loaded definitions in place, and they are static, shared by all dialogs. It
    // has to happen before the dialog opens, because the cards are built from them.
    rapidjson::Value& definition = DailyChallenge::s_ChallengesJSONArray[0];
    definition.RemoveMember("action");
    storeSet({0, 34, 35});
    DailyChallenge* dialog = openAndSettle();
    forget();
    tapGo(dialog->getCards().front().get());
    harness_->advance(kDialogSettles);
    // The whole log is compared, so the click is both required and the only sound allowed.
    EXPECT_EQ(sounds_.log,
              (std::vector<std::string>{"play " + std::string(DailyChallenge::kClickSound)}));
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(dialog->isShown());
}

// A GO button takes only its own touches: elsewhere on a card, and on a completed card, the touch
// goes to the dialog, whose buttons still work.
TEST_F(DailyDialog, TouchesBesideAGoButtonReachTheDialog) {
    storeSet({0, 1, 2});
    complete(1);
    DailyChallenge* dialog = openAndSettle();
    const ChallengeWidget* open = dialog->getCards()[0].get();
    const ChallengeWidget* done = dialog->getCards()[1].get();
    ASSERT_EQ(done->getGoButton(), nullptr);
    forget();
    harness_->tap(open);
    // The completed card has no GO button, so the place is borrowed from the open card: the
    // button's position there, turned into world coordinates through the completed card. That is
    // the spot where its button would be.
    harness_->tap(done->convertToWorldSpace(open->getGoButton()->getPosition()));
    harness_->advance(kDialogSettles);
    EXPECT_TRUE(sounds_.log.empty());
    EXPECT_TRUE(dialog->isShown());
    // The close button still answering shows that the two touches before it were not left hanging
    // in a card.
    tapButton(dialog, VDialog::kCloseTag);
    harness_->advance(kDialogSettles);
    EXPECT_EQ(top<DailyChallenge>(), nullptr);
}

// --- The cards.

enum class Look { COMMON_FRAME, RARE_ANIMATION, LEGENDARY_FRAMES, RARE_DONE, LEGENDARY_DONE };

struct CardCase {
    const char* name;
    int index;
    bool completed;
    int progress;
    Look look;
    engine::Color3B title;
    const char* progressText;  // "" when the card shows none
    // Compared only when the card has a progress label, so cases without one leave it empty.
    engine::Color3B progressColor;
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

// Labels report a colour with alpha, while the expected colours have none; the alpha is dropped
// for the comparison.
engine::Color3B rgb(const engine::Color4B& c) {
    return engine::Color3B(c.r, c.g, c.b);
}

const engine::Color3B kGrey(139, 139, 143);
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kCommonProgress(110, 112, 139);
const engine::Color3B kRareProgress(63, 33, 92);
const engine::Color3B kLegendaryTitle(75, 39, 0);
const engine::Color3B kLegendaryProgress(133, 58, 0);

// Challenges 4 and 22 have no target and therefore no progress text, whatever their state. A
// completed card turns its title grey, except the rare one, which stays white.
const CardCase kCardCases[] = {
    {"Common", 0, false, 2, Look::COMMON_FRAME, kBlack, "2/5", kCommonProgress},
    {"CommonCompleted", 0, true, 5, Look::COMMON_FRAME, kGrey, "5/5", kCommonProgress},
    {"RareWithoutTarget", 4, false, 0, Look::RARE_ANIMATION, kWhite, "", {}},
    {"Rare", 24, false, 1, Look::RARE_ANIMATION, kWhite, "1/2", kRareProgress},
    {"RareCompleted", 25, true, 3, Look::RARE_DONE, kWhite, "3/3", kRareProgress},
    {"Legendary", 30, false, 4, Look::LEGENDARY_FRAMES, kLegendaryTitle, "4/10",
     kLegendaryProgress},
    {"LegendaryCompleted", 22, true, 0, Look::LEGENDARY_DONE, kGrey, "", {}},
};

class DailyCard : public DailyDialog, public ::testing::WithParamInterface<CardCase> {};

TEST_P(DailyCard, ShowsItsRarityAndCompletion) {
    const CardCase& c = GetParam();
    // A set of one card makes the front card the one under test, and searches by name cannot hit
    // another card.
    storeSet({c.index});
    // Progress and completion are stored before the dialog opens, as the card reads them while it
    // is built. For challenge 24 a progress of 1 becomes "1/2".
    DailyChallenge::updateProgress(c.index, c.progress);
    if (c.completed) complete(c.index);
    DailyChallenge* dialog = openAndSettle();
    ASSERT_EQ(dialog->getCards().size(), 1u);
    ChallengeWidget* card = dialog->getCards().front().get();

    EXPECT_EQ(card->getContentSize(),
              engine::Size(ChallengeWidget::kWidth, ChallengeWidget::kHeight));
    EXPECT_EQ(card->getGoButton() == nullptr, c.completed);
    if (!c.completed) {
        // The button carries the challenge index as its tag, not the position of its card in the
        // set.
        EXPECT_EQ(card->getGoButton()->getTag(), c.index);
    }
    EXPECT_EQ(card->getChildByName(ChallengeWidget::kStampName) != nullptr, c.completed);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The cast gives nullptr both for a missing child and for one that is no sprite. For a common
    // card that is the expected result, as its picture is the card's own frame.
    auto* look = dynamic_cast<engine::Sprite*>(card->getChildByName(ChallengeWidget::kLookName));
    switch (c.look) {
        case Look::COMMON_FRAME:
            EXPECT_EQ(look, nullptr);
            EXPECT_EQ(card->getSpriteFrame(), frames->getSpriteFrameByName("common.png"));
            EXPECT_EQ(card->getOpacity(), c.completed ? 190 : 255);
            break;
        case Look::RARE_ANIMATION: {
            auto* skeleton = dynamic_cast<engine::SkeletonNode*>(look);
            ASSERT_NE(skeleton, nullptr);
            EXPECT_EQ(skeleton->getSkeletonFile(), "anim/rare/skeleton.json");
            EXPECT_EQ(skeleton->getCurrentAnimation(0), "animation");
            break;
        }
        case Look::LEGENDARY_FRAMES:
            ASSERT_NE(look, nullptr);
            // The single running action is the frame animation. The bounding box includes the
            // scale, so this also checks that the frames are fitted to the card whatever their own
            // size.
            EXPECT_EQ(look->getNumberOfRunningActions(), 1u);
            EXPECT_EQ(look->getBoundingBox().size,
                      engine::Size(ChallengeWidget::kWidth, ChallengeWidget::kHeight));
            break;
        case Look::RARE_DONE:
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->getSpriteFrame(), frames->getSpriteFrameByName("rare-completed.png"));
            break;
        case Look::LEGENDARY_DONE:
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->getSpriteFrame(),
                      frames->getSpriteFrameByName("legendary-completed.png"));
            break;
    }

    const auto* title = dynamic_cast<VLabel*>(card->getChildByName(ChallengeWidget::kTitleName));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), DailyChallenge::getDefinition(c.index).title);
    EXPECT_EQ(rgb(title->getTextColor()), c.title);
    const auto* progress =
        dynamic_cast<VLabel*>(card->getChildByName(ChallengeWidget::kProgressName));
    // A missing label counts as an empty text, which matches the "" of the cases without a target.
    EXPECT_EQ(progress ? progress->getString() : "", c.progressText);
    if (progress) {
        EXPECT_EQ(rgb(progress->getTextColor()), c.progressColor);
    }
}

INSTANTIATE_TEST_SUITE_P(Rarities, DailyCard, ::testing::ValuesIn(kCardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDialog, ACardShowsItsRewardWithTheNumberPickedOut) {
    storeSet({4});
    DailyChallenge* dialog = openAndSettle();
    const auto* reward = dynamic_cast<const VLabel*>(harness_->find(
        [](const engine::Node* node) { return node->getName() == ChallengeWidget::kRewardName; }));
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(reward->getString(), "Rewards 3 AutoCompletes");
    // Letters are counted from 0 with spaces included: "Rewards" takes 0 to 6, the space is 7, the
    // number 8 and the next space 9. Checking both neighbours shows that the highlight covers the
    // number alone.
    EXPECT_EQ(reward->getLetterColor(7), kBlack);
    EXPECT_EQ(reward->getLetterColor(8), engine::Color3B(254, 51, 80));
    EXPECT_EQ(reward->getLetterColor(9), kBlack);
}

}  // namespace
}  // namespace dailytest
