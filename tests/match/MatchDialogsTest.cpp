// The in-match dialogs and what the match screen does with their answers: leaving a match, the
// last chance, the missed-word offer, and the match screen's other events.
#include <fstream>

#include "core/Avatar.h"
#include "core/GameLinks.h"
#include "core/VLabel.h"
#include "core/VLayer.h"
#include "engine/scene/Layer.h"
#include "engine/ui/NineSliceSprite.h"
#include "match/ExitGameDialog.h"
#include "match/HintsEarnedDialog.h"
#include "match/LastChanceDialog.h"
#include "match/SPExitDialog.h"
#include "match/UseAutoCompleteBuyDialog.h"
#include "match/UseAutoCompleteDialog.h"
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

using MatchDialogs = GameSceneFixture;

// Marks the back key in the tables below. It must differ from every tag used there, and 0 is
// already the tag of the close button.
constexpr int kBack = -1;

// Keeps only the four events that answer a dialog, in the order they were posted, so that other
// custom events of the running match do not disturb an exact comparison.
std::vector<std::string> matchEvents(const engine::testing::Harness& harness) {
    std::vector<std::string> out;
    for (const auto& name : harness.eventData(events::QMT_CUSTOM_EVENT)) {
        if (name == events::EVENT_MP_QUIT || name == events::EVENT_SP_EXIT ||
            name == events::EVENT_START_TIMER || name == events::EVENT_SKIP_LAST_CHANCE) {
            out.push_back(name);
        }
    }
    return out;
}

// Opens each dialog over a running match and answers it in each way listed. The answer must wait
// until the dialog has hidden, and only leaving the match may clear the stored flag that says a
// match was started.
TEST_F(MatchDialogs, EachAnswerPostsItsEventOnceHiddenAndClearsTheFlagWhenLeaving) {
    enum class Kind { EXIT_GAME, SP_EXIT, LAST_CHANCE };
    // The tag is that of a button on the dialog's background, or kBack. An empty posted list means
    // that the match simply goes on.
    struct Case {
        const char* name;
        Kind kind;
        int tag;
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases = {
        {"online close", Kind::EXIT_GAME, 0, {}},
        {"online keep playing", Kind::EXIT_GAME, ExitGameDialog::kKeepPlayingTag, {}},
        {"online leave", Kind::EXIT_GAME, ExitGameDialog::kLeaveTag, {events::EVENT_MP_QUIT}},
        {"online back key", Kind::EXIT_GAME, kBack, {}},
        {"stage close", Kind::SP_EXIT, 0, {}},
        {"stage leave", Kind::SP_EXIT, SPExitDialog::kLeaveTag, {events::EVENT_SP_EXIT}},
        {"stage back key", Kind::SP_EXIT, kBack, {}},
        {"last chance close", Kind::LAST_CHANCE, 0, {events::EVENT_SKIP_LAST_CHANCE}},
        {"last chance lose a life",
         Kind::LAST_CHANCE,
         LastChanceDialog::kDeclineTag,
         {events::EVENT_SKIP_LAST_CHANCE}},
        {"last chance back key", Kind::LAST_CHANCE, kBack, {events::EVENT_SKIP_LAST_CHANCE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool online = c.kind == Kind::EXIT_GAME;
        // The dialog has to fit the match: the exit dialog needs an online one, the other two a
        // stage. The targets of 60 are far enough away that the match does not end by itself.
        start(online ? onlineMap(true, 2) : singlePlayerMap(60, 60));
        engine::LayerColor* overlay = scene_->getOverlay();
        VDialog* dialog = c.kind == Kind::EXIT_GAME
                              ? static_cast<VDialog*>(ExitGameDialog::createDialog(overlay))
                          : c.kind == Kind::SP_EXIT
                              ? static_cast<VDialog*>(SPExitDialog::createDialog(overlay))
                              : static_cast<VDialog*>(LastChanceDialog::createDialog(overlay));
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        // Lets the dialog finish opening before it is answered. The events of the start and the
        // opening are then dropped, so the later lists hold only what the answer caused.
        harness_->advance(0.3f);
        harness_->clearEvents();
        const int flushes = engine::UserDefault::getInstance()->getFlushCount();
        if (c.tag == kBack) {
            harness_->pressBack();
        } else {
            harness_->tap(dialog->getBackground()->getChildByTag(c.tag));
        }
        EXPECT_TRUE(matchEvents(*harness_).empty()) << "nothing before the dialog has hidden";
        harness_->advance(0.3f);
        EXPECT_EQ(matchEvents(*harness_), c.posted);
        // A hidden dialog also has to take itself off the overlay.
        EXPECT_EQ(scene_->getOverlay()->getChildren().size(), 0u);
        // Turning down the last chance posts an event too but does not leave the match. "last
        // chance close" therefore has one event, left is false and the flag must still be set.
        const bool left = !c.posted.empty() && c.kind != Kind::LAST_CHANCE;
        EXPECT_EQ(storedFlag(online ? keys::MP_STARTED : keys::SP_STARTED), !left);
        if (left) {
            // Clearing the flag in memory is not enough: it has to be written out, or the next
            // launch could still find a started match.
            EXPECT_GT(engine::UserDefault::getInstance()->getFlushCount(), flushes);
        }
        // A new fixture for the next case. The pair is called in this order because the test
        // framework has already called SetUp once and will call TearDown after the last round.
        TearDown();
        SetUp();
    }
}

// The event for a finished video does not say who asked for it; the stored VIDEO_TRIGGERED_BY
// value does. The dialog has to read it and ignore videos started from elsewhere.
TEST_F(MatchDialogs, LastChanceCountsOnlyAVideoItStarted) {
    start(singlePlayerMap(60, 60));
    auto* dialog = LastChanceDialog::createDialog(scene_->getOverlay());
    dialog->show();
    harness_->advance(0.3f);
    harness_->tap(dialog->getBackground()->getChildByTag(LastChanceDialog::kWatchVideoTag));
    EXPECT_EQ(hostCalls("showRewardVideo"), std::vector<std::string>{"DEEPLINK"});
    EXPECT_TRUE(dialog->isShown()) << "the offer stays up while the video plays";

    // A video of the hint offer ends while this dialog is open. It must neither close the dialog
    // nor start the timer.
    engine::UserDefault::getInstance()->setStringForKey(keys::VIDEO_TRIGGERED_BY,
                                                        "FREE_AUTOCOMPLETE");
    post(events::EVENT_VIDEO_COMPLETED);
    harness_->advance(0.3f);
    EXPECT_TRUE(dialog->isShown());

    engine::UserDefault::getInstance()->setStringForKey(keys::VIDEO_TRIGGERED_BY, "LAST_CHANCE");
    post(events::EVENT_VIDEO_COMPLETED);
    harness_->advance(0.3f);
    // The events were never cleared, so exactly one entry also proves that the first video posted
    // none.
    EXPECT_EQ(matchEvents(*harness_), std::vector<std::string>{events::EVENT_START_TIMER});
}

// Brings on the last chance in real play, then checks that the timer of the offered turn waits for
// the answer and that the hold does not reach later turns.
TEST_F(MatchDialogs, LastChanceHoldsTheTimerOfTheNextTurnOnly) {
    ValueMap map = singlePlayerMap(30, 8);
    // With both limits at 4 the computer plays words of exactly four letters. Two of them make 8,
    // its target, while the player's two words stay far below 30.
    map[matchkeys::RULE_MIN_B_L] = 4;
    map[matchkeys::RULE_MAX_B_L] = 4;
    start(map);
    playWord(4);
    playWord(4);
    ASSERT_TRUE(harness_->advanceUntil([this] { return dialog<LastChanceDialog>(); }, 12));
    // The offer takes one point back from the computer, 8 - 1 = 7, so that its target counts as
    // not yet reached and the player can have another turn.
    EXPECT_EQ(scene_->getOpponentScore(), 7);
    EXPECT_EQ(scene_->getOpponentScoreLabel()->getString(), "8") << "the label keeps its value";
    // A new starting letter shows that the player's turn has begun underneath the dialog. Checking
    // the timer earlier would prove nothing, as it would not be running anyway.
    ASSERT_TRUE(harness_->advanceUntil(
        [this] { return !keyboard()->getInputLine()->getStartingLetter().empty(); }, 3));
    // A second is several ticks long, enough for a timer that merely started late to show up.
    harness_->advance(1);
    EXPECT_FALSE(keyboard()->isTimerRunning()) << "the offered turn waits for the answer";

    harness_->tap(dialog<LastChanceDialog>()->getBackground()->getChildByTag(
        LastChanceDialog::kWatchVideoTag));
    post(events::EVENT_VIDEO_COMPLETED);
    harness_->advance(0.5f);
    EXPECT_TRUE(keyboard()->isTimerRunning());
    EXPECT_GT(keyboard()->getElapsed(), 0.0f);

    // A later turn of the player is timed as usual.
    scene_->clearKeyboard("s");
    EXPECT_TRUE(keyboard()->isTimerRunning());
}

TEST_F(MatchDialogs, LeavingAStageCostsALifeSavesTheWordsAndGoesBackWhereItCameFrom) {
    // lives is the number before leaving. destination is the text the fixture records for the
    // screen the player is sent to, and outOfLives says whether losing this life has to be
    // reported.
    struct Case {
        const char* name;
        bool special;
        int lives;
        const char* destination;
        bool outOfLives;
    };
    for (const Case c : {Case{"story stage", false, 5, "story 1 Duzo", false},
                         Case{"daily special match", true, 5, "home", false},
                         Case{"last life", false, 1, "story 1 Duzo", true}}) {
        SCOPED_TRACE(c.name);
        // The loop can only take lives away, so the player has to start with at least as many as
        // the case names.
        VGame* game = VGame::getInstance();
        while (game->getNoOfLivesAvailable() > c.lives) game->lostALive();
        ValueMap map = singlePlayerMap(60, 60);
        // The presence of this key makes the match a special one, and leaving it then leads home
        // instead of back to the story.
        if (c.special) map[matchkeys::GAME_SPECIAL_JSON_IDX] = 3;
        start(map);
        const std::string word = playWord(4);
        ASSERT_TRUE(waitForPlayersTurn());

        harness_->tap(scene_->getCloseButton());
        auto* exit = dialog<SPExitDialog>();
        ASSERT_NE(exit, nullptr);
        harness_->advance(0.3f);
        harness_->tap(exit->getBackground()->getChildByTag(SPExitDialog::kLeaveTag));
        harness_->advance(0.3f);

        EXPECT_EQ(left_, std::vector<std::string>{c.destination});
        // Leaving costs one life. In the last case 1 becomes 0, and that is the one case that
        // sends the outOfLives report.
        EXPECT_EQ(game->getNoOfLivesAvailable(), c.lives - 1);
        EXPECT_EQ(hostCalls("showFullscreenAd"), std::vector<std::string>{"PUZZLE_EXIT"});
        const auto reports = hostCalls("trackEventDDNA");
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "outOfLives"), c.outOfLives ? 1 : 0);
        EXPECT_NE(std::find(hostCalls("trackEvent").begin(), hostCalls("trackEvent").end(),
                            "Exit Story Mode Stage"),
                  hostCalls("trackEvent").end());
        // The word that earned the new-word bonus is remembered, so it never earns it again.
        std::ifstream saved(harness_->writablePath() + VGame::kNewWordsFile);
        const std::string list((std::istreambuf_iterator<char>(saved)), {});
        // The quotes are part of the search, so that a longer word containing this one does not
        // count as a match.
        EXPECT_NE(list.find("\"" + word + "\""), std::string::npos);
        harness_->advance(0.3f);
        // Leaving goes straight to the destination; no results screen may follow, even after some
        // more frames.
        EXPECT_TRUE(results_.empty());
        TearDown();
        SetUp();
    }
}

// Both ways out have to open the same dialog, and the kind of match decides which: exactly one of
// the two may exist.
TEST_F(MatchDialogs, BackKeyAndCloseButtonOpenTheDialogOfTheMatchKind) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        start(online ? onlineMap(true, 2) : singlePlayerMap());
        harness_->pressBack();
        EXPECT_EQ(dialog<ExitGameDialog>() != nullptr, online);
        EXPECT_EQ(dialog<SPExitDialog>() != nullptr, !online);
        // With the dialog open, the same key closes it and does not open a second one.
        harness_->pressBack();
        harness_->advance(0.3f);
        EXPECT_FALSE(dialogShown());
        harness_->tap(scene_->getCloseButton());
        EXPECT_TRUE(dialogShown());
        TearDown();
        SetUp();
    }
}

TEST_F(MatchDialogs, AcceptedSuggestionIsScoredOnceAndSpendsAHint) {
    // With hints in hand a missed word brings the plain offer. With none, as in the next test, the
    // dialog that sells hints comes instead.
    VGame::getInstance()->getUserData()[keys::USER_FREE_HINTS] = 2;
    start(singlePlayerMap(60, 60));
    ASSERT_TRUE(waitForPlayersTurn());
    // Longer than the 20 s of a turn, so letting it time out brings the offer. The result is not
    // used here because the dialog is fetched and checked right after.
    harness_->advanceUntil([this] { return dialog<UseAutoCompleteDialog>(); }, 25);
    auto* offer = dialog<UseAutoCompleteDialog>();
    ASSERT_NE(offer, nullptr);
    // Copied before the tap, because the static text may change once the turn has been played.
    const std::string suggestion = UseAutoCompleteDialog::s_Suggestion;
    harness_->advance(0.3f);
    harness_->tap(offer->getBackground()->getChildByTag(UseAutoCompleteDialog::kAcceptTag));
    harness_->advance(0.3f);
    ASSERT_EQ(scene_->getPlayerTurns(), 1);
    // One point for each letter and 2 for a new word, so a suggestion of five letters scores 7.
    EXPECT_EQ(scene_->getPlayerScore(), static_cast<std::int64_t>(suggestion.size()) + 2);
    EXPECT_EQ(keyboard()->getHints(), 1);
    EXPECT_EQ(keyboard()->getPlayedWords(), 1);
}

TEST_F(MatchDialogs, SuggestionAcceptedAfterTheVideoIsScoredByTheMatch) {
    GameLinks links;
    // The dialog for earned hints is reached through a link and not created directly, so the test
    // has to supply one. The empty links installed at the end keep it from reaching other tests.
    links.createHintsEarnedDialog = [](engine::LayerColor* overlay) -> VDialog* {
        return HintsEarnedDialog::createDialog(overlay);
    };
    GameLinks::install(std::move(links));
    start(singlePlayerMap(60, 60));
    ASSERT_TRUE(waitForPlayersTurn());
    harness_->advanceUntil([this] { return dialog<UseAutoCompleteBuyDialog>(); }, 25);
    auto* offer = dialog<UseAutoCompleteBuyDialog>();
    ASSERT_NE(offer, nullptr);
    const std::string suggestion = UseAutoCompleteDialog::s_Suggestion;
    harness_->advance(0.3f);
    harness_->tap(offer->getBackground()->getChildByTag(UseAutoCompleteBuyDialog::kVideoTag));
    // The host's video ends: a hint is earned and its dialog replaces the offer.
    VGame::getInstance()->updateHints(true, 1);
    // The hint has to be in the account before this event, because accepting the suggestion spends
    // it. Without a hint the offer would end as an empty turn.
    post(events::EVENT_NEW_HINT_EARNED);
    ASSERT_NE(dialog<HintsEarnedDialog>(), nullptr);
    harness_->advance(0.3f);
    // Closing this dialog is what carries the acceptance on to the match, so the word is scored
    // only after it has hidden.
    harness_->pressBack();
    harness_->advance(0.3f);
    ASSERT_EQ(scene_->getPlayerTurns(), 1);
    EXPECT_EQ(scene_->getPlayerScore(), static_cast<std::int64_t>(suggestion.size()) + 2);
    GameLinks::install({});
}

TEST_F(MatchDialogs, AcceptanceWithoutAnOfferOrWithoutHintsPlaysNoWord) {
    VGame::getInstance()->getUserData()[keys::USER_FREE_HINTS] = 1;
    start(singlePlayerMap(60, 60));
    // Looks like a suggestion left over from an earlier offer. The match has to go by whether it
    // made an offer, not by whether this text is filled.
    UseAutoCompleteDialog::s_Suggestion = "stray";
    post(events::EVENT_ACCEPT_USE_AUTO_COMPLETE);
    post(events::EVENT_REJECT_USE_AUTO_COMPLETE);
    EXPECT_EQ(scene_->getPlayerTurns(), 0) << "no offer was made";

    ASSERT_TRUE(waitForPlayersTurn());
    harness_->advanceUntil([this] { return dialog<UseAutoCompleteDialog>(); }, 25);
    ASSERT_NE(dialog<UseAutoCompleteDialog>(), nullptr);
    // Takes the hint away while the offer is open. The acceptance has to check the hints again
    // instead of relying on what was true when the dialog appeared.
    VGame::getInstance()->getUserData()[keys::USER_FREE_HINTS] = 0;
    post(events::EVENT_ACCEPT_USE_AUTO_COMPLETE);
    EXPECT_EQ(scene_->getPlayerTurns(), 1);
    EXPECT_EQ(scene_->getPlayerScore(), 0) << "with no hint left the offer is an empty turn";
    // An empty turn is recorded as the bare starting letter. It counts as a turn but scores
    // nothing.
    EXPECT_EQ(scene_->getCurrentWord(), UseAutoCompleteDialog::s_StartingLetter);
}

// The report describes the stage in story mode. An online match has no stage, so its name is the
// fixed text MULTIPLAYER and its number is 0.
TEST_F(MatchDialogs, HintUseIsReportedWithTheMatchKind) {
    struct Case {
        bool online;
        const char* body;
    };
    for (const Case c : {Case{false,
                              "{\"location\":\"STORY_MODE\",\"characterName\":\"Duzo\","
                              "\"stageDifficulty\":\"NORMAL\",\"stageNumber\":2}"},
                         Case{true,
                              "{\"location\":\"MULTIPLAYER\",\"characterName\":\"MULTIPLAYER\","
                              "\"stageDifficulty\":\"NORMAL\",\"stageNumber\":0}"}}) {
        SCOPED_TRACE(c.online);
        start(c.online ? onlineMap(true, 2) : singlePlayerMap());
        // Drops the calls made while the match started, so the exact lists below hold only what
        // the hint caused.
        host_.clear();
        post(events::EVENT_TRACK_HINT_USED);
        // The index selects the second argument, the body of the report; without it the list would
        // hold the event names.
        EXPECT_EQ(hostCalls("trackEventDDNA", 1), std::vector<std::string>{c.body});
        EXPECT_EQ(hostCalls("engagementWithDecisionPoint"),
                  std::vector<std::string>{"autoComplete"});
        EXPECT_EQ(hostCalls("trackFirebaseEvent"), std::vector<std::string>{"auto_complete"});
        TearDown();
        SetUp();
    }
}

TEST_F(MatchDialogs, NewWordBadgeAndOwnEmojiShowOnThePlayersSide) {
    start(onlineMap(true, 2));
    post(events::EVENT_NEW_WORD);
    engine::Node* badge = harness_->findByName(GameScene::kNewWordBadgeName);
    ASSERT_NE(badge, nullptr);
    harness_->advance(0.85f);
    // The badge removes itself, so the earlier pointer may be dead by now and the search by name
    // is repeated.
    EXPECT_EQ(harness_->findByName(GameScene::kNewWordBadgeName), nullptr);

    // The event carries no number. The match reads the chosen emoji from this static text, which
    // therefore has to be set first.
    VKeyboard::s_EmojiData = "2";
    post(events::EVENT_EMOJI_CLICKED);
    EXPECT_FALSE(scene_->getPlayerAvatar()->getAnimationLayer()->getChildren().empty());
}

}  // namespace
}  // namespace scenetest
