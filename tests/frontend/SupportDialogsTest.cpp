/*
 * Checks what the feedback and rate dialogs tell the host when the player taps, presses back or
 * opens the other dialog. A table of cases opens one dialog, plays its steps, then lets it settle
 * and compares the recorded host calls and the dialog on top with the expected ones. The remaining
 * tests look at contents: the arguments of the feedback call and the support address on screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingKeys.h"
#include "core/VLabel.h"
#include "engine/storage/Settings.h"
#include "frontend/FeedbackDialog.h"
#include "frontend/RateAppDialog.h"
#include "tests/frontend/SettingsFixture.h"

namespace {

using settingstest::kDialogSettles;

class Support : public settingstest::SettingsFixture {};

// What the player does with a support dialog, one step after another.
enum class Step { FIRST, SECOND, CLOSE, BACK, OUTSIDE, REPLACED };

struct SupportCase {
    // Used as the gtest name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    bool rate;  // the rate dialog, else the feedback dialog
    std::vector<Step> steps;
    int feedbacks;
    int ratings;
    bool stillShown;
};

class SupportDialogs : public settingstest::SettingsFixture,
                       public ::testing::WithParamInterface<SupportCase> {};

// The host hears of the choice only once the dialog has hidden, and only of the first choice.
TEST_P(SupportDialogs, CallTheHostAfterTheHideForTheChoiceMade) {
    const SupportCase& c = GetParam();
    VDialog* dialog = c.rate ? static_cast<VDialog*>(openDialog<RateAppDialog>())
                             : static_cast<VDialog*>(openDialog<FeedbackDialog>());
    // Drops the calls recorded while the dialog opened, so the counts below belong to the steps
    // alone.
    host_.clear();
    // This loop does not advance time itself, so a second step meets a dialog that has not hidden
    // yet.
    for (const Step step : c.steps) {
        switch (step) {
            case Step::FIRST:
                tapTag(dialog, c.rate ? RateAppDialog::kRateTag : FeedbackDialog::kSendTag);
                break;
            case Step::SECOND:
                tapTag(dialog, c.rate ? RateAppDialog::kFeedbackTag : FeedbackDialog::kNoThanksTag);
                break;
            case Step::CLOSE:
                tapTag(dialog, VDialog::kCloseTag);
                break;
            case Step::BACK:
                harness_.pressBack();
                break;
            case Step::OUTSIDE:
                // The point is in the background's own coordinates, and tap() takes world space,
                // hence the conversion.
                harness_.tap(dialog->getBackground()->convertToWorldSpace(engine::Vec2(410, 700)));
                break;
            case Step::REPLACED:
                if (c.rate) {
                    FeedbackDialog::createDialog(screen_->getOverlay())->show();
                } else {
                    RateAppDialog::createDialog(screen_->getOverlay())->show();
                }
                break;
        }
    }
    EXPECT_EQ(callsTo("sendFeedback") + callsTo("rateApp"), 0) << "nothing before the hide";
    harness_.advance(kDialogSettles);
    EXPECT_EQ(callsTo("sendFeedback"), c.feedbacks);
    EXPECT_EQ(callsTo("rateApp"), c.ratings);
    if (c.ratings)
        EXPECT_EQ(host_.callsTo("trackEventDDNA").at(0).args[1],
                  "{\"rateTriggeredBy\":\"DIALOG\"}");
    // Only the addresses are compared; a dismissed dialog may be destroyed by now, so the pointer
    // must not be followed here.
    EXPECT_EQ(dialogOnTop() == dialog, c.stillShown);
}

// The two-step rows pin down the order: a rate tap followed by the feedback hotspot gives one
// rating and no feedback, since the first choice stands, while a rate tap followed by another
// dialog gives neither, since being replaced before the hide drops the choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupportDialogs,
    ::testing::Values(
        SupportCase{"FeedbackSend", false, {Step::FIRST}, 1, 0, false},
        SupportCase{"FeedbackNoThanks", false, {Step::SECOND}, 0, 0, false},
        SupportCase{"FeedbackClose", false, {Step::CLOSE}, 0, 0, false},
        SupportCase{"FeedbackBackKey", false, {Step::BACK}, 0, 0, false},
        SupportCase{"FeedbackSendDuringThePopOut", false, {Step::SECOND, Step::FIRST}, 0, 0, false},
        SupportCase{"FeedbackReplacedBeforeItHides", false, {Step::REPLACED}, 0, 0, false},
        SupportCase{"FeedbackTapOutsideTheButtons", false, {Step::OUTSIDE}, 0, 0, true},
        SupportCase{"RateRates", true, {Step::FIRST}, 0, 1, false},
        SupportCase{"RateFeedbackHotspotSendsFeedback", true, {Step::SECOND}, 1, 0, false},
        SupportCase{"RateClose", true, {Step::CLOSE}, 0, 0, false},
        SupportCase{"RateBackKey", true, {Step::BACK}, 0, 0, false},
        SupportCase{"RateOutsideTheHotspots", true, {Step::OUTSIDE}, 0, 0, true},
        SupportCase{
            "RateThenFeedbackDuringThePopOut", true, {Step::FIRST, Step::SECOND}, 0, 1, false},
        SupportCase{"RateReplacedBeforeItHides", true, {Step::FIRST, Step::REPLACED}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The feedback message names the player, the level and the formatted number; zeros while the
// player has none.
TEST_F(Support, TheFeedbackMessageCarriesThePlayerAndTheNumber) {
    // The number stored by one pass stays for the next, so the pass without a number has to come
    // first.
    for (const char* stored : {"", "987654321"}) {
        SCOPED_TRACE(stored);
        game_->getUserData()[keys::USER_ID] = "fb42";
        if (*stored) game_->getUserData()[keys::USER_REFERENCE_NUMBER] = stored;
        game_->setCurrentLevelIndex(5);
        host_.clear();
        FeedbackDialog* dialog = openDialog<FeedbackDialog>();
        tapTag(dialog, FeedbackDialog::kSendTag);
        harness_.advance(kDialogSettles);
        const auto calls = host_.callsTo("sendFeedback");
        // Stops the test here when the count is wrong, because the lines below index the first
        // call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[0], "fb42");
        EXPECT_EQ(calls[0].args[2], "5");
        EXPECT_EQ(calls[0].args[3], *stored ? "987 - 654 - 321" : "000 - 000 - 000");
    }
}

TEST_F(Support, TheFeedbackDialogShowsTheSupportAddressOfTheSettings) {
    for (const char* address : {"", "help@example.org"}) {
        SCOPED_TRACE(address);
        if (*address) engine::Settings::getInstance().set(settingkeys::SUPPORT_EMAIL, address);
        openDialog<FeedbackDialog>();
        const std::string shown = *address ? address : settingkeys::SUPPORT_EMAIL_DEFAULT;
        EXPECT_NE(harness_.find([&](const engine::Node* node) {
            const auto* label = dynamic_cast<const VLabel*>(node);
            return label && label->getString() == shown;
        }),
                  nullptr);
    }
    // The settings are a singleton that outlives this test, so the address set above is removed
    // for the tests after it.
    engine::Settings::getInstance().clear();
}

}  // namespace
