/*
 * Taps through the settings dialog as a player would and checks the pictures, texts, stored
 * values, sounds and host calls that follow. A test first puts its state into the store, the user
 * data or the game and then calls open(), which builds the dialog on a fresh screen and runs its
 * pop-in, so the dialog starts from that state. The parameterised suites pair one body with a
 * table of inputs and expected results, and the plain tests cover single flows. Sound logs, host
 * calls and flush counts go on through the opening, so bodies that measure a tap clear them or
 * take a difference first.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/EventNames.h"
#include "core/VLabel.h"
#include "frontend/SettingsDialog.h"
#include "match/VKeyboard.h"
#include "social/DataSettingsDialog.h"
#include "social/LogoutDialog.h"
#include "tests/frontend/SettingsFixture.h"

namespace {

using settingstest::kClick;
using settingstest::kDialogSettles;
using settingstest::kGuestId;
using settingstest::kSocialId;

class Settings : public settingstest::SettingsFixture {
protected:
    SettingsDialog* open() { return openDialog<SettingsDialog>(); }
    // A point inside the open drop-down's picture above its two lines: the selector itself.
    engine::Vec2 selectorTop(SettingsDialog* dialog) const {
        return dialog->getBackground()->convertToWorldSpace(engine::Vec2(360, 610));
    }
    std::string label(SettingsDialog* dialog, int line) const {
        return dialog->getLayoutLabel(line)->getString();
    }
};

// The drop-down, tap by tap: what the lines show and what is stored.
enum class Tap { SELECTOR, SECOND_LINE, THIRD_LINE, CLOSE };

// One row of the drop-down table. The taps run in order on one dialog, so a later tap meets the
// state the earlier ones left, and the remaining fields describe what is there after the last tap.
struct DropDownCase {
    const char* name;
    int stored;
    std::vector<Tap> taps;
    // When the last tap is CLOSE, this field and firstLine are not checked, so their values in
    // such a row carry no meaning.
    bool openAtEnd;
    const char* firstLine;
    // Read back with a default of 0, so a row expecting 0 would also pass if the key had been
    // removed.
    int storedAtEnd;
    int flushes;  // flushes of the store the taps caused
};

class DropDown : public Settings, public ::testing::WithParamInterface<DropDownCase> {};

TEST_P(DropDown, ShowsAndStoresTheLayoutTheTapsChose) {
    const DropDownCase& c = GetParam();
    store()->setIntegerForKey(VKeyboard::kLayoutKey, c.stored);
    // Commits the layout written just above. Left pending, it could be committed by a later flush
    // and be counted as one of the taps' flushes.
    store()->flush();
    SettingsDialog* dialog = open();
    // Taken after the dialog is open, so that a flush made while building it stays out of the
    // count.
    const int flushesBefore = store()->getFlushCount();
    for (const Tap tap : c.taps) {
        switch (tap) {
            case Tap::SELECTOR:
                // The selector is tapped at a different height in each state: at 610 on the
                // background while the list is open, to stay clear of the two lines, and at 600
                // while it is closed. The state is asked again for each tap because the previous
                // tap may have changed it.
                harness_.tap(
                    dialog->isDropDownOpen()
                        ? selectorTop(dialog)
                        : dialog->getBackground()->convertToWorldSpace(engine::Vec2(360, 600)));
                break;
            case Tap::SECOND_LINE:
                // Line areas count from 0, the selector's own line, so index 1 is the second line
                // and index 2 the third. They are tapped even while the list is closed, which the
                // case LinesTappedWhileClosedDoNothing relies on.
                harness_.tap(dialog->getLineArea(1));
                break;
            case Tap::THIRD_LINE:
                harness_.tap(dialog->getLineArea(2));
                break;
            case Tap::CLOSE:
                tapTag(dialog, VDialog::kCloseTag);
                break;
        }
    }
    // After a closing tap the dialog is on its way out, so its look is left alone and the store
    // alone is compared. With no taps the look is checked as it was on opening; testing empty()
    // first keeps back() from being called on an empty vector.
    if (c.taps.empty() || c.taps.back() != Tap::CLOSE) {
        EXPECT_EQ(dialog->isDropDownOpen(), c.openAtEnd);
        EXPECT_EQ(label(dialog, 0), c.firstLine);
        // The selector's tag and its picture both follow the open state, so a change that updates
        // one without the other fails here.
        EXPECT_EQ(dialog->getSelector()->getTag(), c.openAtEnd
                                                       ? SettingsDialog::kSelectorOpenTag
                                                       : SettingsDialog::kSelectorClosedTag);
        EXPECT_TRUE(shows(dialog->getSelector(), c.openAtEnd ? SettingsDialog::kExpandedPicture
                                                             : SettingsDialog::kSelectorPicture));
        // While closed, the second and third labels must be blank, or their texts would still be
        // drawn under a list that is no longer there.
        if (!c.openAtEnd) {
            EXPECT_EQ(label(dialog, 1), "");
            EXPECT_EQ(label(dialog, 2), "");
        }
    }
    EXPECT_EQ(store()->getIntegerForKey(VKeyboard::kLayoutKey, 0), c.storedAtEnd);
    EXPECT_EQ(store()->getFlushCount() - flushesBefore, c.flushes);
}

// Stored numbers stand for 0 QWERTY, 1 QWERTZ and 2 AZERTY. The stored layout is listed first and
// the other two follow in an order that depends on it. Starting from 0, the third line picks
// AZERTY and stores 2; the list then reads AZERTY, QWERTZ, QWERTY, so the second line picks QWERTZ
// and stores 1, which makes two flushes. An unknown number such as 7 shows AZERTY but stays 7 in
// the store until a line is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropDown,
    ::testing::Values(
        DropDownCase{"ClosedShowsTheStoredLayout", 1, {}, false, "QWERTZ", 1, 0},
        DropDownCase{"AnUnknownLayoutListsAzertyFirst", 7, {}, false, "AZERTY", 7, 0},
        DropDownCase{"OpenAzertyListsQwertzThenQwerty", 2, {Tap::SELECTOR}, true, "AZERTY", 2, 0},
        DropDownCase{"AzertyThirdLineChoosesQwerty",
                     2,
                     {Tap::SELECTOR, Tap::THIRD_LINE},
                     false,
                     "QWERTY (Default)",
                     0,
                     1},
        DropDownCase{"QwertySecondLineChoosesQwertz",
                     0,
                     {Tap::SELECTOR, Tap::SECOND_LINE},
                     false,
                     "QWERTZ",
                     1,
                     1},
        DropDownCase{"QwertzThirdLineChoosesAzerty",
                     1,
                     {Tap::SELECTOR, Tap::THIRD_LINE},
                     false,
                     "AZERTY",
                     2,
                     1},
        // Storing the same number again leaves the store nothing to commit.
        DropDownCase{
            "TheSelectorKeepsTheLayout", 1, {Tap::SELECTOR, Tap::SELECTOR}, false, "QWERTZ", 1, 0},
        DropDownCase{"TheOrderIsTakenAfreshForTheNextChoice",
                     0,
                     {Tap::SELECTOR, Tap::THIRD_LINE, Tap::SELECTOR, Tap::SECOND_LINE},
                     false,
                     "QWERTZ",
                     1,
                     2},
        DropDownCase{"LinesTappedWhileClosedDoNothing",
                     2,
                     {Tap::SECOND_LINE, Tap::THIRD_LINE},
                     false,
                     "AZERTY",
                     2,
                     0},
        DropDownCase{"ClosingTheDialogWhileOpenStoresNothing",
                     0,
                     {Tap::SELECTOR, Tap::CLOSE},
                     true,
                     "",
                     0,
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks both lower lines by text, where the table compares just the first line and reaches the
// others through what a tap on them stores.
TEST_F(Settings, OpeningListsTheOtherLayoutsInTheirOrder) {
    store()->setIntegerForKey(VKeyboard::kLayoutKey, 2);
    SettingsDialog* dialog = open();
    harness_.tap(dialog->getBackground()->convertToWorldSpace(engine::Vec2(360, 600)));
    EXPECT_EQ(label(dialog, 1), "QWERTZ");
    EXPECT_EQ(label(dialog, 2), "QWERTY (Default)");
}

// The layout is on storage the moment it is chosen: the store is committed in the tap itself,
// with no frame run and no delayed flush waiting.
TEST_F(Settings, AChosenLayoutIsOnStorageAtOnce) {
    SettingsDialog* dialog = open();
    harness_.tap(dialog->getBackground()->convertToWorldSpace(engine::Vec2(360, 600)));
    // Counted after the list was opened, so the one flush expected below belongs to the choice
    // alone.
    const int flushes = store()->getFlushCount();
    harness_.tap(dialog->getLineArea(2));
    EXPECT_EQ(store()->getFlushCount(), flushes + 1);
    // A flush count alone could rise before the new value was written; no pending changes means
    // that the commit included it.
    EXPECT_EQ(store()->pendingChanges(), 0u);
    EXPECT_EQ(store()->getIntegerForKey(VKeyboard::kLayoutKey, 0), 2);
}

// Each switch flips its setting and its box; the click plays only when sound is on after the tap.
struct SwitchCase {
    const char* name;
    int tag;
    bool tapText;
    // State of the two settings before the dialog opens. Sound matters to the push switch as well,
    // because it decides whether the push tap clicks.
    bool soundBefore;
    bool pushBefore;
    // Whether the tap makes a trackEventDDNA call to the host. The sound rows expect one and the
    // push rows expect none.
    bool reported;
    int clicks;
};

class Switches : public Settings, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, FlipTheirSettingAndClickOnlyWithSoundOn) {
    const SwitchCase& c = GetParam();
    game_->setSoundEnabled(c.soundBefore);
    game_->setPushEnabled(c.pushBefore);
    SettingsDialog* dialog = open();
    const bool sound = c.tag == SettingsDialog::kSoundTag;
    engine::Sprite* box = sound ? dialog->getSoundCheckbox() : dialog->getPushCheckbox();
    engine::Node* target = box;
    // The box and its text carry the same tag, so a lookup by tag could return either. Casting to
    // VLabel picks the text, and the assertion after the loop stops the test if none was found,
    // since it would otherwise tap the box and pass without testing the text.
    if (c.tapText) {
        for (engine::Node* child : dialog->getBackground()->getChildren()) {
            if (child->getTag() == c.tag && dynamic_cast<VLabel*>(child)) target = child;
        }
        ASSERT_NE(target, box);
    }
    // Drops what opening the dialog logged, so the counts below come from the tap alone.
    host_.clear();
    sounds_.log.clear();
    harness_.tap(target);

    // The two settings are checked together to show that one switch leaves the other as it was.
    EXPECT_EQ(game_->isSoundEnabled(), sound ? !c.soundBefore : c.soundBefore);
    EXPECT_EQ(game_->isPushEnabled(), sound ? c.pushBefore : !c.pushBefore);
    const bool on = sound ? game_->isSoundEnabled() : game_->isPushEnabled();
    EXPECT_TRUE(
        shows(box, on ? SettingsDialog::kCheckedPicture : SettingsDialog::kUncheckedPicture));
    EXPECT_EQ(sounds_.count(kClick), c.clicks);
    const auto reports = host_.callsTo("trackEventDDNA");
    // A mismatch here does not end the test, so the next line checks for an empty list before it
    // reads the first report.
    EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
    if (c.reported && !reports.empty()) EXPECT_EQ(reports[0].args[0], "soundToggle");
}

// The click depends on the sound setting after the tap: turning sound off from on expects 0
// clicks, and turning it on from off expects 1. For the push rows sound does not change, so they
// expect 1 click with sound on and 0 with it off, whichever way push goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    ::testing::Values(
        SwitchCase{"SoundOffIsSilent", SettingsDialog::kSoundTag, false, true, true, true, 0},
        SwitchCase{"SoundOnClicks", SettingsDialog::kSoundTag, false, false, true, true, 1},
        SwitchCase{"SoundTextWorksLikeItsBox", SettingsDialog::kSoundTag, true, true, true, true,
                   0},
        SwitchCase{"PushOffClicksWithSound", SettingsDialog::kPushTag, false, true, true, false, 1},
        SwitchCase{"PushOnWithoutSoundIsSilent", SettingsDialog::kPushTag, false, false, false,
                   false, 0},
        SwitchCase{"PushTextWorksLikeItsBox", SettingsDialog::kPushTag, true, true, false, false,
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// The account block by player kind and consent: which rows are there.
struct AccountCase {
    const char* name;
    const char* playerId;
    bool consentShown;
    bool loggedInRows;
    const char* dataSettingsPicture;  // nullptr: no data-settings button
};

class Account : public Settings, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(Account, ShowsTheRowsOfThePlayerKind) {
    const AccountCase& c = GetParam();
    setPlayer(c.playerId);
    // Guests get a number in their record too, so the guest rows prove that the dialog leaves it
    // out because of the player kind and not because it is missing.
    game_->getUserData()[keys::USER_REFERENCE_NUMBER] = "123456789";
    store()->setBoolForKey(keys::CONSENT_DIALOG_SHOWN, c.consentShown);
    SettingsDialog* dialog = open();
    engine::Node* background = dialog->getBackground();
    // The send and log-out rows appear together, and the login row appears exactly when they do
    // not. Any change to the player kinds has to keep the two sets exclusive.
    EXPECT_EQ(background->getChildByTag(SettingsDialog::kSendIdTag) != nullptr, c.loggedInRows);
    EXPECT_EQ(background->getChildByTag(SettingsDialog::kLogoutTag) != nullptr, c.loggedInRows);
    EXPECT_EQ(background->getChildByTag(SettingsDialog::kLoginTag) != nullptr, !c.loggedInRows);
    EXPECT_EQ(dialog->getFormattedReferenceNumber(), c.loggedInRows ? "123 - 456 - 789" : "");
    // Looks for the number as text in the scene as well, because the getter could return the right
    // string while no label shows it.
    const bool numberShown = harness_.find([](const engine::Node* node) {
        const auto* text = dynamic_cast<const VLabel*>(node);
        return text && text->getString() == "123 - 456 - 789";
    }) != nullptr;
    EXPECT_EQ(numberShown, c.loggedInRows);

    auto* data =
        dynamic_cast<engine::Sprite*>(background->getChildByTag(SettingsDialog::kDataSettingsTag));
    // Fatal on a mismatch, so the picture is not compared once the button's presence is already
    // wrong. A node with this tag that is not a sprite counts as absent.
    ASSERT_EQ(data != nullptr, c.dataSettingsPicture != nullptr);
    if (data) EXPECT_TRUE(shows(data, c.dataSettingsPicture));
}

// The data-settings button depends on the consent flag, and its picture on the player kind:
// data_settings2.png for guests and data_settings.png for logged-in players. An empty id counts as
// a guest, while ak77, which looks like neither sample id, counts as logged in.
INSTANTIATE_TEST_SUITE_P(
    Cases, Account,
    ::testing::Values(AccountCase{"Guest", kGuestId, false, false, nullptr},
                      AccountCase{"GuestAfterConsent", kGuestId, true, false, "data_settings2.png"},
                      AccountCase{"NoIdIsAGuest", "", true, false, "data_settings2.png"},
                      AccountCase{"Social", kSocialId, false, true, nullptr},
                      AccountCase{"SocialAfterConsent", kSocialId, true, true, "data_settings.png"},
                      AccountCase{"OlderAccount", "ak77", false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The send button sends the shown number; without an assigned number it is dimmed and sends
// nothing, so no friend ever gets the zeros.
struct NumberCase {
    const char* name;
    const char* stored;  // nullptr: none in the record
    // Expected both from the getter and, when something is sent, as the host call's argument, so
    // the number goes out with its spaces and dashes: 123456789 is sent as 123 - 456 - 789.
    const char* shown;
    int sends;
};

class ReferenceNumber : public Settings, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReferenceNumber, IsSentOnlyOnceAssigned) {
    const NumberCase& c = GetParam();
    setPlayer(kSocialId);
    if (c.stored) game_->getUserData()[keys::USER_REFERENCE_NUMBER] = c.stored;
    SettingsDialog* dialog = open();
    EXPECT_EQ(dialog->getFormattedReferenceNumber(), c.shown);
    // The button is found by its picture among the background's children, not by tag, so renaming
    // the picture breaks this search.
    engine::Sprite* send = nullptr;
    for (engine::Node* child : dialog->getBackground()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && shows(sprite, "send-id.png")) send = sprite;
    }
    ASSERT_NE(send, nullptr);
    sounds_.log.clear();
    harness_.tap(send);
    const auto sent = host_.callsTo("sendIDToFriend");
    // Must be fatal, since the next line reads the first call.
    ASSERT_EQ(static_cast<int>(sent.size()), c.sends);
    if (c.sends) EXPECT_EQ(sent[0].args[0], c.shown);
    // A dimmed button is silent too: with 0 sends, 0 clicks are expected.
    EXPECT_EQ(sounds_.count(kClick), c.sends);
    EXPECT_EQ(send->getOpacity() == 255, c.sends == 1);
}

// A missing number, nine zeros and a number that is too short are treated alike. 12345 is not
// padded or shown in part; the whole text falls back to zeros.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceNumber,
                         ::testing::Values(NumberCase{"Assigned", "123456789", "123 - 456 - 789",
                                                      1},
                                           NumberCase{"None", nullptr, "000 - 000 - 000", 0},
                                           NumberCase{"Zeros", "000000000", "000 - 000 - 000", 0},
                                           NumberCase{"TooShort", "12345", "000 - 000 - 000", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both texts run in one test, and each pass opens its own dialog on a new screen after storing its
// text.
TEST_F(Settings, ALongAccountTextIsScaledDownToFit) {
    setPlayer(kSocialId);
    for (const char* account :
         {"Facebook", "a very long account name that goes on and on and on"}) {
        SCOPED_TRACE(account);
        store()->setStringForKey(keys::LOGGED_IN_TEXT, account);
        SettingsDialog* dialog = open();
        const auto* text = dynamic_cast<const VLabel*>(harness_.find([&](const engine::Node* node) {
            const auto* l = dynamic_cast<const VLabel*>(node);
            return l && l->getString() == std::string(SettingsDialog::kLoggedInPrefix) + account;
        }));
        ASSERT_NE(text, nullptr);
        const float width = text->getBoundingBox().size.width;
        EXPECT_LE(width, SettingsDialog::kLoggedInMaxWidth + 0.01f);
        // The right end must be the same for both texts, so scaling has to shrink the label
        // towards its right side. Scaling about the centre would move this edge to the left.
        EXPECT_NEAR(text->getBoundingBox().getMaxX(), 584.6f, 0.01f) << "its right end stays";
        // The content size is the width before scaling, while the bounding box above includes the
        // scale. A text that already fits must keep scale 1 and must not be stretched to the
        // maximum.
        if (text->getContentSize().width <= SettingsDialog::kLoggedInMaxWidth) {
            EXPECT_EQ(text->getScale(), 1.0f);
        }
        EXPECT_NE(dialog, nullptr);
    }
}

// The log-out and the data settings take this dialog's place at once: no pop-out, nothing of it
// left on the overlay, and the frames after the tap run on without it.
struct RouteCase {
    const char* name;
    const char* playerId;
    int tag;
    const char* opens;
};

class Routes : public Settings, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routes, ReplaceTheDialogAtOnce) {
    const RouteCase& c = GetParam();
    setPlayer(c.playerId);
    // Without the consent flag there is no data-settings button, and tapTag would find nothing to
    // tap.
    store()->setBoolForKey(keys::CONSENT_DIALOG_SHOWN, true);
    SettingsDialog* dialog = open();
    sounds_.log.clear();
    tapTag(dialog, c.tag);

    // Checked before any further time is advanced. Exactly one child means the new dialog alone:
    // two would mean that the old one is still there, and none that nothing was opened.
    ASSERT_EQ(screen_->getOverlay()->getChildren().size(), 1u);
    VDialog* next = dialogOnTop();
    ASSERT_NE(next, nullptr);
    // The dialog's class, as the mangled type name holds it.
    EXPECT_NE(std::string(typeid(*next).name()).find(c.opens), std::string::npos);
    EXPECT_TRUE(next->isShown());
    EXPECT_EQ(sounds_.count("play " + std::string(VDialog::kCloseSound)), 0) << "no pop-out";
    harness_.advance(kDialogSettles);
    EXPECT_EQ(screen_->getOverlay()->getOpacity(), 175) << "the next dialog dims the screen";
    // Closing the new dialog must leave the overlay empty, which shows that the old dialog was not
    // waiting underneath.
    harness_.pressBack();
    harness_.advance(kDialogSettles);
    EXPECT_TRUE(screen_->getOverlay()->getChildren().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Routes,
    ::testing::Values(RouteCase{"LogOut", kSocialId, SettingsDialog::kLogoutTag, "LogoutDialog"},
                      RouteCase{"DataSettings", kSocialId, SettingsDialog::kDataSettingsTag,
                                "DataSettingsDialog"},
                      RouteCase{"GuestDataSettings", kGuestId, SettingsDialog::kDataSettingsTag,
                                "DataSettingsDialog"}),
    [](const auto& info) { return std::string(info.param.name); });

// A guest's login area asks the host for the social login; only then does the login's success
// close the dialog.
TEST_F(Settings, TheGuestLoginClosesTheDialogOnceTheLoginSucceeds) {
    // The first pass sends the login event without a tap on the login area, and the dialog must
    // stay. The second taps first, and the same event must close it.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        setPlayer(kGuestId);
        host_.clear();
        SettingsDialog* dialog = open();
        if (asked) tapTag(dialog, SettingsDialog::kLoginTag);
        EXPECT_EQ(callsTo("connectFacebook"), asked ? 1 : 0);
        if (asked) EXPECT_EQ(host_.callsTo("connectFacebook")[0].args[0], "true");
        // Sent in both passes before the login event, so even a dialog that waits for the login
        // must ignore it.
        game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
        EXPECT_TRUE(dialog->isShown()) << "another event changes nothing";
        game_->sendCustomEvent(events::EVENT_FB_CONNECTED);
        // The shown flag drops with the event itself, while the dialog leaves the overlay during
        // the pop-out, so its removal is checked after the time has been advanced.
        EXPECT_EQ(dialog->isShown(), !asked);
        harness_.advance(kDialogSettles);
        EXPECT_EQ(dialogOnTop() == nullptr, asked);
    }
}

// Both ways out must end alike: hidden at once, and gone from the overlay once the pop-out is
// over.
TEST_F(Settings, TheBackKeyAndTheCloseButtonHideIt) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        SettingsDialog* dialog = open();
        if (back) {
            harness_.pressBack();
        } else {
            tapTag(dialog, VDialog::kCloseTag);
        }
        EXPECT_FALSE(dialog->isShown());
        harness_.advance(kDialogSettles);
        EXPECT_EQ(dialogOnTop(), nullptr);
    }
}

}  // namespace
