/*
 * Tests the dialogs that offer an auto complete for a missed word, and the one that shows hints
 * earned from a video. The player's answer leaves a dialog as a single custom event, accept or
 * reject, posted once the hide has ended. Watching a video splits this path: the hints dialog
 * replaces the offer, and a static flag tells it to post the acceptance when it closes. Flag,
 * suggestion and counters are static and outlive the dialogs, so the fixture resets them before
 * each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/GameLinks.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "host/RecordingHost.h"
#include "match/HintsEarnedDialog.h"
#include "match/UseAutoCompleteBuyDialog.h"
#include "match/UseAutoCompleteDialog.h"
#include "match/WordHelper.h"
#include "tests/core/ScreenFixture.h"

namespace {

using events::EVENT_ACCEPT_USE_AUTO_COMPLETE;
using events::EVENT_REJECT_USE_AUTO_COMPLETE;
using Names = std::vector<std::string>;

// Longer than every hide animation.
constexpr float kHideTime = 0.5f;

class HintDialogs : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // This count limits how often another video is offered, so a value left by an earlier test
        // would hide the button too soon.
        HintsEarnedDialog::s_ShownCount = 0;
        HintsEarnedDialog::s_CallBackPending = false;
        UseAutoCompleteDialog::s_Suggestion = "stone";
        UseAutoCompleteDialog::s_StartingLetter = "s";
        UseAutoCompleteDialog::s_Points = 0;
        // The earned-hints event opens its dialog through this link, so it has to be installed
        // before any video is reported.
        GameLinks links;
        links.createHintsEarnedDialog = HintsEarnedDialog::createDialog;
        GameLinks::install(std::move(links));
        // Without this call the events would not be recorded, and answers() would stay empty
        // whatever the dialogs post.
        harness_.recordEvents(events::QMT_CUSTOM_EVENT);
    }
    void TearDown() override {
        // The helper remembers every word typed. Without a new one, "stone" would no longer be a
        // new word for a later test and would lose its bonus.
        WordHelper::destroyInstance();
        ScreenFixture::TearDown();
    }

    // Waits out the show animation and then clears the events, so answers() starts from nothing
    // each time a dialog is opened.
    template <class Dialog>
    Dialog* open() {
        Dialog* dialog = Dialog::createDialog(overlay());
        dialog->show();
        harness_.advance(0.3f);
        harness_.clearEvents();
        return dialog;
    }
    engine::Node* button(VDialog* dialog, int tag) const {
        return dialog->getBackground()->getChildByTag(tag);
    }
    void tap(VDialog* dialog, int tag) {
        engine::Node* node = button(dialog, tag);
        // A failed ASSERT only leaves this helper, not the test that called it.
        ASSERT_NE(node, nullptr) << "no button " << tag;
        harness_.tap(node);
    }
    // The offer's answers posted on the bus so far.
    Names answers() const {
        // Other custom events travel under the same name, so just the two answers are kept, in the
        // order posted.
        Names names;
        for (const auto& name : harness_.eventData(events::QMT_CUSTOM_EVENT)) {
            if (name == EVENT_ACCEPT_USE_AUTO_COMPLETE || name == EVENT_REJECT_USE_AUTO_COMPLETE) {
                names.push_back(name);
            }
        }
        return names;
    }
    // What the host's report of a watched video does: the hint is added and every screen hears it.
    void videoWatched(int earned = 1) {
        // The number is stored before the event goes out, because the dialog that opens on the
        // event reads it from there.
        engine::UserDefault::getInstance()->setIntegerForKey(keys::HINTS_EARNED, earned);
        game_->updateHints(true, earned);
        game_->sendCustomEvent(events::EVENT_NEW_HINT_EARNED);
        harness_.advance(0.3f);
    }
    HintsEarnedDialog* shownHintsDialog() const {
        const auto& children = overlay()->getChildren();
        // The last child is the dialog on top. The result is null when the overlay is empty or
        // something else is in front.
        return children.empty() ? nullptr : dynamic_cast<HintsEarnedDialog*>(children.back());
    }
    std::vector<std::string> labelTexts(VDialog* dialog) const {
        // Texts come in the order in which the labels were added to the background, so the
        // expected lists depend on that order.
        std::vector<std::string> texts;
        for (engine::Node* child : dialog->getBackground()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }

    RecordingHost host_;
};

TEST_F(HintDialogs, DecliningPostsTheRejectionOnceAfterTheHide) {
    struct Case {
        const char* what;
        // A function and not a dialog, so that each one is opened in its own round, after the one
        // before has closed.
        std::function<VDialog*()> open;
        bool backKey;
    };
    const std::vector<Case> cases = {
        {"offer, close button", [this] { return open<UseAutoCompleteDialog>(); }, false},
        {"offer, back key", [this] { return open<UseAutoCompleteDialog>(); }, true},
        {"out of hints, close button", [this] { return open<UseAutoCompleteBuyDialog>(); }, false},
        {"out of hints, back key", [this] { return open<UseAutoCompleteBuyDialog>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VDialog* dialog = c.open();
        if (c.backKey) {
            harness_.pressBack();
        } else {
            tap(dialog, VDialog::kCloseTag);
        }
        EXPECT_EQ(answers(), Names{}) << "not before the hide has ended";
        // Further closes while it hides change nothing.
        harness_.pressBack();
        // The button can still be tapped while the dialog hides. The single rejection expected
        // below shows that the first close was the only one to count.
        tap(dialog, VDialog::kCloseTag);
        harness_.advance(kHideTime);
        EXPECT_EQ(answers(), Names{EVENT_REJECT_USE_AUTO_COMPLETE});
        EXPECT_TRUE(overlay()->getChildren().empty());
    }
}

TEST_F(HintDialogs, AcceptingScoresTheSuggestionOnceAsTheNewWordItIs) {
    auto* dialog = open<UseAutoCompleteDialog>();
    tap(dialog, UseAutoCompleteDialog::kAcceptTag);
    // A second tap and the back key while it hides.
    tap(dialog, UseAutoCompleteDialog::kAcceptTag);
    harness_.pressBack();
    // Nothing may be posted yet, although the dialog has had two taps and a back key.
    EXPECT_EQ(answers(), Names{});
    harness_.advance(kHideTime);

    EXPECT_EQ(answers(), Names{EVENT_ACCEPT_USE_AUTO_COMPLETE});
    // "stone" has five letters and was not typed before, so it scores 5 + 2 = 7.
    EXPECT_EQ(UseAutoCompleteDialog::s_Points, 5 + 2) << "its length and the new-word bonus";
    // The accepted word is recorded as typed, so it can't earn the new-word bonus again.
    EXPECT_TRUE(WordHelper::getInstance()->isWordTypedEver("stone"));
}

TEST_F(HintDialogs, OfferShowsItsTextsAndButtons) {
    auto* dialog = open<UseAutoCompleteDialog>();
    EXPECT_EQ(
        labelTexts(dialog),
        (std::vector<std::string>{"You missed a word!",
                                  "Would you like to use an\nAuto Complete to save yourself?"}));
    EXPECT_EQ(dialog->getBackground()->getContentSize(), engine::Size(820, 500));
    EXPECT_EQ(button(dialog, VDialog::kCloseTag)->getPosition(), engine::Vec2(730, 420));
    // The accept button is centred, as 410 is half of the width of 820.
    EXPECT_EQ(button(dialog, UseAutoCompleteDialog::kAcceptTag)->getPosition(),
              engine::Vec2(410, 125));
}

TEST_F(HintDialogs, WatchedVideoOfTheOutOfHintsOfferAcceptsWhenTheHintsDialogCloses) {
    auto* offer = open<UseAutoCompleteBuyDialog>();
    tap(offer, UseAutoCompleteBuyDialog::kVideoTag);
    EXPECT_EQ(host_.callsTo("showRewardVideo"),
              (std::vector<RecordingHost::Call>{{"showRewardVideo", {"VIDEO_FOR_AUTOCOMPLETE"}}}));
    // Stored when the video is asked for. The hints dialog's own button stores a different reason.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::VIDEO_TRIGGERED_BY),
              "VIDEO_TO_SOLVE");
    EXPECT_TRUE(offer->isShown()) << "the offer stays up while the video runs";

    videoWatched();
    HintsEarnedDialog* earned = shownHintsDialog();
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(overlay()->getChildrenCount(), 1u) << "the offer was replaced";
    // Being replaced is neither a yes nor a no. A rejection here would end the player's chance
    // before the hint could be used.
    EXPECT_EQ(answers(), Names{}) << "a replaced offer answers nothing";

    tap(earned, VDialog::kCloseTag);
    harness_.advance(kHideTime);
    EXPECT_EQ(answers(), Names{EVENT_ACCEPT_USE_AUTO_COMPLETE});
    // The flag is used up by the acceptance, so the next hints dialog posts nothing.
    EXPECT_FALSE(HintsEarnedDialog::s_CallBackPending);
}

// Asking for the video sets the pending flag, and declining has to clear it again. Otherwise a
// later reward would accept an offer that is long gone.
TEST_F(HintDialogs, DeclinedOfferLeavesNothingForALaterVideoToAccept) {
    // The video is asked for but never watched; the player closes the offer.
    auto* offer = open<UseAutoCompleteBuyDialog>();
    tap(offer, UseAutoCompleteBuyDialog::kVideoTag);
    tap(offer, VDialog::kCloseTag);
    harness_.advance(kHideTime);
    EXPECT_EQ(answers(), Names{EVENT_REJECT_USE_AUTO_COMPLETE});

    // Later (the computer's turn, or another match) a reward opens the hints dialog.
    videoWatched();
    tap(shownHintsDialog(), VDialog::kCloseTag);
    harness_.advance(kHideTime);
    // Events are not cleared in between, so the one rejection from before is still listed, and
    // nothing has been added.
    EXPECT_EQ(answers(), Names{EVENT_REJECT_USE_AUTO_COMPLETE}) << "no stale acceptance";
}

TEST_F(HintDialogs, NewOfferIsNotAcceptedByAVideoOfAnEarlierOne) {
    HintsEarnedDialog::s_CallBackPending = true;  // left by an earlier offer's video
    open<UseAutoCompleteDialog>();
    videoWatched();  // a reward from elsewhere replaces the offer
    ASSERT_NE(shownHintsDialog(), nullptr);
    tap(shownHintsDialog(), VDialog::kCloseTag);
    harness_.advance(kHideTime);
    // Neither answer is posted: opening the new offer dropped the old flag, and an offer that is
    // replaced stays silent.
    EXPECT_EQ(answers(), Names{});
}

TEST_F(HintDialogs, HintsDialogShowsWhatWasEarnedAndTheTotal) {
    game_->getUserData()[keys::USER_FREE_HINTS] = 4;
    struct Case {
        bool written;
        int earned;
        std::string shown;
    };
    // The order matters. The first case needs storage without a number, which then reads as 1, and
    // the second case writes one that stays.
    for (const Case& c : {Case{false, 0, "+1"}, Case{true, 3, "+3"}}) {
        if (c.written)
            engine::UserDefault::getInstance()->setIntegerForKey(keys::HINTS_EARNED, c.earned);
        auto* dialog = open<HintsEarnedDialog>();
        EXPECT_EQ(labelTexts(dialog), (std::vector<std::string>{c.shown, "4"}));
    }
}

TEST_F(HintDialogs, EarnAnotherIsOfferedFourTimesARunAndOnlyWithAVideo) {
    host_.rewardVideoAvailable = false;
    // This opening does not use up one of the four offers, as the list below still begins with
    // four.
    EXPECT_EQ(button(open<HintsEarnedDialog>(), HintsEarnedDialog::kEarnAnotherTag), nullptr);

    host_.rewardVideoAvailable = true;
    std::vector<bool> offered;
    for (int i = 0; i < 6; ++i) {
        // The button's pointer turns into true or false here, as a missing button is null.
        offered.push_back(button(open<HintsEarnedDialog>(), HintsEarnedDialog::kEarnAnotherTag));
    }
    EXPECT_EQ(offered, (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(HintDialogs, EarnAnotherPassesThePendingAcceptanceToTheNextHintsDialog) {
    host_.rewardVideoAvailable = true;
    tap(open<UseAutoCompleteBuyDialog>(), UseAutoCompleteBuyDialog::kVideoTag);
    videoWatched();
    // Forgets the request made by the offer, so only the one from the hints dialog is counted
    // below.
    host_.clear();

    tap(shownHintsDialog(), HintsEarnedDialog::kEarnAnotherTag);
    EXPECT_EQ(host_.callsTo("showRewardVideo"), std::vector<RecordingHost::Call>{})
        << "asked for once the dialog has hidden";
    harness_.advance(kHideTime);
    EXPECT_EQ(host_.callsTo("showRewardVideo"),
              (std::vector<RecordingHost::Call>{{"showRewardVideo", {"VIDEO_FOR_AUTOCOMPLETE"}}}));
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::VIDEO_TRIGGERED_BY),
              "FREE_AUTOCOMPLETE");
    EXPECT_EQ(answers(), Names{});
    // The flag must survive this close. The acceptance is still owed, and the hints dialog that
    // follows the second video will post it.
    EXPECT_TRUE(HintsEarnedDialog::s_CallBackPending);

    videoWatched();
    harness_.pressBack();
    harness_.advance(kHideTime);
    EXPECT_EQ(answers(), Names{EVENT_ACCEPT_USE_AUTO_COMPLETE});
}

// No offer asked for this video, so the pending flag is not set and closing the dialog must not
// accept anything.
TEST_F(HintDialogs, HintsDialogFromAnyOtherRewardPostsNothing) {
    videoWatched();
    ASSERT_NE(shownHintsDialog(), nullptr);
    harness_.pressBack();
    harness_.advance(kHideTime);
    EXPECT_EQ(answers(), Names{});
    EXPECT_TRUE(overlay()->getChildren().empty());
}

}  // namespace
