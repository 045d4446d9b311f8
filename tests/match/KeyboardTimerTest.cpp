// The word timer on the frame clock: the ending notice, the bar, what a timeout plays, the pause
// of the error flash, time added back after the background, the online opponent's overrun; and
// the opponent-typing bubble.
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/ui/ProgressBar.h"
#include "match/UseAutoCompleteDialog.h"
#include "tests/match/KeyboardFixture.h"

namespace keyboardtest {
namespace {

using KeyboardTimer = KeyboardFixture;

// One step of the word timer. Elapsed time moves in these steps and not with each frame, so the
// checks below allow for about one tick of lag.
constexpr float kTick = VKeyboard::kTimerInterval;

// Steps one frame at a time instead of one long advance, because the moment of each notice, of the
// full bar and of the end has to be caught as it happens.
TEST_F(KeyboardTimer, TurnTimelineOnTheFrameClock) {
    makeKeyboard();
    keyboard_->clearText("c");
    std::vector<float> endingAt;
    float barFullAt = -1;
    float endedAt = -1;
    // The limit of 1500 frames keeps the loop finite. If no turn is played by then, endedAt stays
    // at -1 and the lower bound below fails.
    for (int frame = 1; frame <= 25 * 60 && endedAt < 0; ++frame) {
        // Read before the frame, because a notice comes out during it. The frame's starting time
        // plus one tick is the time of the tick that posted it: 14.2 + 0.2 gives 14.4.
        const float elapsedBefore = keyboard_->getElapsed();
        const int notices = count(VKeyboard::EVENT_WORD_TIMER_ENDING);
        harness().frame();
        if (count(VKeyboard::EVENT_WORD_TIMER_ENDING) > notices)
            endingAt.push_back(elapsedBefore + kTick);
        if (barFullAt < 0 && keyboard_->getTimerBar()->getPercentage() >= 100) {
            barFullAt = keyboard_->getElapsed();
        }
        if (!turns().empty()) {
            endedAt = frame * engine::testing::Harness::kFrame;
        }
    }
    // The tick that lands on 14.8 s is on the bound, not before it.
    ASSERT_EQ(endingAt.size(), 2u);
    EXPECT_NEAR(endingAt[0], 14.4f, 0.01f);
    EXPECT_NEAR(endingAt[1], 14.6f, 0.01f);
    // The bar is already full two ticks before the turn ends at 20 s.
    EXPECT_NEAR(barFullAt, 19.6f, 0.01f);
    // A hundred ticks of 0.2 s, each due on the first frame at or after its time.
    EXPECT_GE(endedAt, 20.0f - 0.01f);
    // The slack is for ticks that wait for a frame boundary, so the real end can fall a little
    // after the nominal 20 s.
    EXPECT_LT(endedAt, 20.0f + 0.3f);
    EXPECT_FALSE(keyboard_->isTimerRunning());
    EXPECT_EQ(soundsPlayed("sounds/GSpar_TimerExpire.mp3"), 1);
}

// The letter opens the turn and typed is what follows it, so "c" and "at" make "cat". The expected
// entry holds the text and its points: three letters and a bonus of 2 give 5. For the offer the
// text is the event name and the points are 0.
struct TimeoutCase {
    const char* name;
    bool online;
    std::string letter;
    std::string typed;
    Entry expected;
};

TEST_F(KeyboardTimer, TimeoutPlaysTheValidWordTheBareLetterOrTheOffer) {
    const TimeoutCase cases[] = {
        {"valid word", false, "c", "at", {"cat", 5}},
        {"no word, a suggestion exists",
         false,
         "c",
         "xq",
         {VKeyboard::EVENT_SHOW_USE_AUTO_COMPLETE, 0}},
        {"no word, nothing to suggest", false, "x", "q", {"x", 0}},
        {"no word online", true, "c", "xq", {"c", 0}},
        {"valid word online", true, "c", "art", {"cart", 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh engine and keyboard. The suggestion is static and outlives both,
        // so it is cleared too; otherwise the offer of the second case would still be there when
        // the third expects an empty one.
        TearDown();
        startEngine();
        UseAutoCompleteDialog::s_Suggestion.clear();
        Setup setup;
        setup.online = c.online;
        makeKeyboard(setup);
        keyboard_->clearText(c.letter);
        type(c.typed);
        // Just past the 20 s of a turn, so the timeout has played its entry and nothing else has
        // followed.
        harness().advance(20.25f);
        EXPECT_EQ(turns(), (std::vector<Entry>{c.expected}));
        if (c.expected.text == VKeyboard::EVENT_SHOW_USE_AUTO_COMPLETE) {
            // The last, longest, of at least five continuations of "c", shortest first.
            EXPECT_GE(UseAutoCompleteDialog::s_Suggestion.size(), 4u);
            EXPECT_EQ(UseAutoCompleteDialog::s_Suggestion.substr(0, 1), "c");
            EXPECT_EQ(UseAutoCompleteDialog::s_StartingLetter, "c");
        } else {
            EXPECT_EQ(UseAutoCompleteDialog::s_Suggestion, "");
        }
    }
}

// A refused word must not cost the player the time in which the error is flashing. "cxq" is no
// word, so Enter starts the flash instead of a turn.
TEST_F(KeyboardTimer, ErrorFlashHoldsTheSinglePlayerTimer) {
    makeKeyboard();
    keyboard_->clearText("c");
    harness().advance(1.0f);
    type("xq");
    enter();
    ASSERT_TRUE(keyboard_->isErrorFlashOn());
    const float held = keyboard_->getElapsed();
    // Longer than one tick of 0.2 s, so a timer that was not held would have moved by now. The
    // next half second outlasts the flash and the timer goes on from where it stood.
    harness().advance(0.25f);
    EXPECT_FLOAT_EQ(keyboard_->getElapsed(), held);
    harness().advance(0.5f);
    EXPECT_GT(keyboard_->getElapsed(), held);
}

TEST_F(KeyboardTimer, TimeFromTheBackgroundCountsOnlyWhileTheTimerRuns) {
    makeKeyboard();
    // No turn has begun, so the absence is dropped instead of being charged to the first turn.
    keyboard_->addTimeFromBG(3);
    EXPECT_EQ(keyboard_->getElapsed(), 0);

    keyboard_->clearText("c");
    harness().advance(1.0f);
    const float before = keyboard_->getElapsed();
    keyboard_->addTimeFromBG(3);
    // The call also runs one tick of its own: from 1.0 s, an absence of 3 s leads to 4.2 s.
    EXPECT_NEAR(keyboard_->getElapsed(), before + 3 + kTick, 1e-4);
    EXPECT_TRUE(turns().empty());

    // The timeout is handled inside this call; no frame runs before the check.
    keyboard_->addTimeFromBG(20);
    EXPECT_EQ(turns().size(), 1u) << "an absence past the time per word ends the turn at once";
}

// After the player's word the same timer measures the opponent, with a limit of 25 s instead of
// 20. Passing it reports the opponent as gone and closes the connection, and no word is played for
// either side.
TEST_F(KeyboardTimer, OnlineOpponentOverrunningItsTurnEndsTheMatch) {
    Setup setup;
    setup.online = true;
    makeKeyboard(setup);
    keyboard_->clearText("c");
    type("at");
    enter();
    harness().advance(0.35f);
    ASSERT_TRUE(keyboard_->getTauntPanel()->isVisible());
    ASSERT_TRUE(keyboard_->isTimerRunning());

    // Counts the notices instead of looking for one, so a second notice would fail the check after
    // the loop.
    auto left = [this] {
        int n = 0;
        for (const auto& e : busEvents()) n += e == events::EVENT_MP_OPPONENT_LEFT ? 1 : 0;
        return n;
    };
    // The tick that reaches 25 s exactly has not yet overrun; the next one has.
    float elapsedBefore = 0;
    for (int frame = 0; frame < 30 * 60 && left() == 0; ++frame) {
        elapsedBefore = keyboard_->getElapsed();
        harness().frame();
    }
    EXPECT_EQ(left(), 1);
    EXPECT_NEAR(elapsedBefore, 25.0f, 0.01f);
    EXPECT_EQ(closes_, std::vector<bool>{false});
    EXPECT_EQ(turns(), (std::vector<Entry>{{"cat", 5}})) << "the opponent's time plays nothing";
}

TEST_F(KeyboardTimer, OpponentWordInTimeRestartsThePlayersTurn) {
    Setup setup;
    setup.online = true;
    makeKeyboard(setup);
    keyboard_->startOpponentTimer();
    // Close to the opponent's limit of 25 s. Without a restart the 5 s that follow would reach 29
    // s and end the match.
    harness().advance(24.0f);
    keyboard_->clearText("t");
    harness().advance(5.0f);
    EXPECT_TRUE(closes_.empty());
    EXPECT_FALSE(keyboard_->getTauntPanel()->isVisible());
    // The tolerance covers one tick of 0.2 s that may still be due.
    EXPECT_NEAR(keyboard_->getElapsed(), 5.0f, 0.25f);
}

// Offline, graying covers the keys and leaves the timer stopped. Online it stands for the
// opponent's turn, so the taunt panel takes the place of the Enter key and the timer runs.
TEST_F(KeyboardTimer, GrayedCoversTheKeysAndOnlineRestartsTheTimer) {
    makeKeyboard();
    EXPECT_TRUE(keyboard_->getGreyOverlay()->isVisible()) << "covered before the first turn";
    keyboard_->setGrayed(false);
    EXPECT_FALSE(keyboard_->getGreyOverlay()->isVisible());
    keyboard_->setGrayed(true);
    EXPECT_TRUE(keyboard_->getGreyOverlay()->isVisible());
    EXPECT_FALSE(keyboard_->isTimerRunning());

    TearDown();
    startEngine();
    Setup online;
    online.online = true;
    makeKeyboard(online);
    keyboard_->setGrayed(false);
    EXPECT_FALSE(keyboard_->getTauntPanel()->isVisible());
    EXPECT_TRUE(keyboard_->getEnterKey()->isVisible());
    keyboard_->setGrayed(true);
    EXPECT_TRUE(keyboard_->getTauntPanel()->isVisible());
    EXPECT_FALSE(keyboard_->getEnterKey()->isVisible());
    EXPECT_TRUE(keyboard_->isTimerRunning());
}

// Reports that arrive while the bubble is showing queue up instead of restarting it, and the queue
// is capped at two, so a third report adds nothing.
TEST_F(KeyboardTimer, TypingBubbleRunsOneCycleForEachReportUpToTwo) {
    makeKeyboard();
    engine::Sprite* bubble = keyboard_->getTypingBubble();
    // One cycle: the last dot starts after 0.4 + 2 × 0.26 s, hops for 0.4 s, then rests 0.5 s.
    constexpr float kCycle = 0.4f + 2 * 0.26f + 0.4f + 0.5f;
    for (int reports : {1, 2, 3}) {
        SCOPED_TRACE(reports);
        for (int i = 0; i < reports; ++i) keyboard_->showOpponentTypingAnimation(true);
        EXPECT_TRUE(bubble->isVisible());
        EXPECT_EQ(keyboard_->getTypingCount(), std::min(reports, 2));
        const int cycles = std::min(reports, 2);
        // Checks just before and just after the expected end. A cycle lasts 1.82 s, so two reports
        // are still visible at 3.54 s and gone at 3.74 s.
        harness().advance(kCycle * cycles - 0.1f);
        EXPECT_TRUE(bubble->isVisible());
        harness().advance(0.2f);
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_EQ(keyboard_->getTypingCount(), 0);
    }

    keyboard_->showOpponentTypingAnimation(true);
    harness().advance(0.5f);
    // Hiding stops the cycle in the middle, so the count keeps the report that was not finished.
    // The 3 s below are longer than a whole cycle and would show a bubble that restarted.
    keyboard_->hideOpponentTypingAnimation();
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(keyboard_->getTypingCount(), 1);
    harness().advance(3.0f);
    EXPECT_FALSE(bubble->isVisible()) << "a stopped cycle does not come back by itself";
}

}  // namespace
}  // namespace keyboardtest
