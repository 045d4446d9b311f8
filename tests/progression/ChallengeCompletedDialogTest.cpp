// The reward dialog of a completed challenge: its reward is paid once per queue entry, the report
// of a whole set completed, and the stars of each rarity.
#include <ostream>

#include "engine/ui/SkeletonNode.h"
#include "progression/ChallengeCompletedDialog.h"
#include "tests/progression/DailyDialogFixture.h"

namespace dailytest {
namespace {

using CompletedDialog = DailyDialogFixture;

// Rewards are measured as differences of this count, read afresh from the user data on each call,
// so the tests do not depend on how many hints the player starts with.
int hints() {
    return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_FREE_HINTS).asInt();
}

TEST_F(CompletedDialog, AQueueEntryPaysItsRewardOnceHoweverOftenItsDialogIsBuilt) {
    // Challenge 5 rewards 2, challenge 7 rewards 1.
    DailyChallenge::setChallengeCompleted(5, true);
    // Completed after 5 but popped before it: the latest completion leaves the queue first, which
    // the pop below relies on when it expects 7.
    DailyChallenge::setChallengeCompleted(7, true);
    // Taken after both completions and before the first pop, so the differences below cover just
    // what popping and building dialogs add.
    const int before = hints();
    const int index = DailyChallenge::popPendingCompletedChallenge();
    ASSERT_EQ(index, 7);
    ASSERT_NE(ChallengeCompletedDialog::createDialog(overlay(), index), nullptr);
    // The second dialog for the same popped entry adds nothing. Neither dialog is shown, so the
    // payment belongs to building one, not to showing it.
    ASSERT_NE(ChallengeCompletedDialog::createDialog(overlay(), index), nullptr);
    EXPECT_EQ(hints(), before + 1);
    // Nor does a dialog for the entry still queued pay before it is taken off the queue.
    ASSERT_NE(ChallengeCompletedDialog::createDialog(overlay(), 5), nullptr);
    EXPECT_EQ(hints(), before + 1);
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), 5);
    ASSERT_NE(ChallengeCompletedDialog::createDialog(overlay(), 5), nullptr);
    // Challenge 7 gave 1 and challenge 5 now gives its 2, hence 3 over the starting count.
    EXPECT_EQ(hints(), before + 3);
}

TEST_F(CompletedDialog, TheSameChallengeCompletedInTwoSetsPaysTwice) {
    storeSet({0});
    DailyChallenge::setChallengeCompleted(0, true);
    // Ends the first set but must leave its queued completion in place; otherwise the loop below
    // would find one entry for challenge 0 instead of two.
    DailyChallenge::clearActiveChallenges();
    storeSet({0});
    DailyChallenge::setChallengeCompleted(0, true);
    const int before = hints();
    for (int round = 0; round < 2; ++round) {
        const int index = DailyChallenge::popPendingCompletedChallenge();
        ASSERT_EQ(index, 0);
        ChallengeCompletedDialog::createDialog(overlay(), index);
    }
    // Payment goes by queue entry, not by challenge index: two entries for challenge 0, at 1 hint
    // each, make 2.
    EXPECT_EQ(hints(), before + 2);
}

struct AllCompletedCase {
    const char* name;
    std::vector<int> set;
    std::vector<int> completed;
    // The challenge the dialog is built for. It need not belong to the set, as with 7 beside {0,
    // 1, 2}.
    int shown;
    bool reported;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const AllCompletedCase& c, std::ostream* out) {
    *out << c.name;
}

// The report follows the state of the current set, not the challenge shown: 7 lies outside {0, 1,
// 2}, yet its dialog reports once 0, 1 and 2 are done, and does not while 0 and 2 are open. Having
// no set does not count as a completed one.
const AllCompletedCase kAllCompletedCases[] = {
    {"LastOfTheSet", {0, 1, 2}, {0, 1, 2}, 2, true},
    {"OneStillOpen", {0, 1, 2}, {0, 2}, 2, false},
    {"EarlierSetWhileThisOneIsDone", {0, 1, 2}, {0, 1, 2, 7}, 7, true},
    {"EarlierSetWhileThisOneIsOpen", {0, 1, 2}, {1, 7}, 7, false},
    {"NoSet", {}, {7}, 7, false},
};

class CompletedReport : public CompletedDialog,
                        public ::testing::WithParamInterface<AllCompletedCase> {};

TEST_P(CompletedReport, AWholeSetDoneIsReportedAndEndsTheReminder) {
    const AllCompletedCase& c = GetParam();
    if (!c.set.empty()) storeSet(c.set);
    for (int index : c.completed) complete(index);
    forget();
    // Building the dialog is enough to send the report and the push call; show() is not needed.
    ASSERT_NE(ChallengeCompletedDialog::createDialog(overlay(), c.shown), nullptr);
    EXPECT_EQ(reports(ChallengeCompletedDialog::kAllCompletedReport), c.reported ? 1 : 0);
    EXPECT_EQ(host_.callsTo("scheduleDailyChallengeExpirePush").size(), c.reported ? 1u : 0u);
    if (c.reported) {
        EXPECT_EQ(host_.callsTo("scheduleDailyChallengeExpirePush").front().args,
                  (std::vector<std::string>{"-1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CompletedReport, ::testing::ValuesIn(kAllCompletedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StarsCase {
    const char* rarity;
    int index;
    // One string serves two checks: "win_stars1" is the value in the tracked report and also the
    // folder in "anim/win_stars1/skeleton.json".
    const char* stars;
    bool lightning;
};

class CompletedStars : public CompletedDialog, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(CompletedStars, EachRarityHasItsStars) {
    const StarsCase& c = GetParam();
    auto* dialog = ChallengeCompletedDialog::createDialog(overlay(), c.index);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    EXPECT_EQ(host_.callsTo("trackEvent").front().args,
              (std::vector<std::string>{ChallengeCompletedDialog::kCompletedReport,
                                        std::string("{\"value\":\"") + c.stars + "\"}"}));
    // The cast gives null both for a missing child and for one that is not a skeleton, so the
    // assertion below covers either case.
    auto* stars = dynamic_cast<engine::SkeletonNode*>(
        dialog->getBackground()->getChildByName(ChallengeCompletedDialog::kStarsName));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getSkeletonFile(), std::string("anim/") + c.stars + "/skeleton.json");
    EXPECT_EQ(stars->getCurrentAnimation(0), "animation");
    EXPECT_EQ(dialog->getBackground()->getChildByName(ChallengeCompletedDialog::kLightningName) !=
                  nullptr,
              c.lightning);
    // The stars play once; the dialog stays until the player closes it.
    harness_->advance(kEverythingSettles);
    // An empty name on track 0 means the animation has run out; a looping one would still be named
    // here.
    EXPECT_EQ(stars->getCurrentAnimation(0), "");
    EXPECT_EQ(top<ChallengeCompletedDialog>(), dialog);
    tapButton(dialog, ChallengeCompletedDialog::kAwesomeTag);
    harness_->advance(kDialogSettles);
    EXPECT_EQ(top<ChallengeCompletedDialog>(), nullptr);
}

// One challenge index stands for each rarity, and only the legendary one expects the lightning.
// The rarity also becomes the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rarities, CompletedStars,
                         ::testing::Values(StarsCase{"common", 0, "win_stars1", false},
                                           StarsCase{"rare", 4, "win_stars2", false},
                                           StarsCase{"legendary", 22, "win_stars3", true}),
                         [](const auto& info) { return std::string(info.param.rarity); });

}  // namespace
}  // namespace dailytest
