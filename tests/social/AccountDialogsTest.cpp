/*
 * Opens the login, log-out and change-name dialogs over a running home screen, taps their buttons,
 * sends the game events they wait for, and checks the outcome in custom events, user data, host
 * calls and the running screen. The shared fixture sets up the player and starts recording custom
 * events before the home screen opens, and two parameterised fixtures built on it run tables of
 * exits and of typed names. Time is stepped by hand through the harness, so delays are checked on
 * both sides of their end. A test that reads a dialog after it hides must retain it first and
 * release it at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/input/TextField.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/Settings.h"
#include "engine/ui/NineSliceSprite.h"
#include "frontend/HomeScene.h"
#include "social/ChangeUserNameDialog.h"
#include "social/LoginDialog.h"
#include "social/LogoutDialog.h"
#include "tests/social/DialogFixture.h"

namespace {

using fronttest::className;

using socialtest::kMargin;
using socialtest::kSettles;

class AccountDialogs : public socialtest::DialogFixture {
protected:
    void preparePlayer() override {
        // Recording has to start before the events under test are sent, since events() counts what
        // was recorded.
        harness_->recordEvents(events::QMT_CUSTOM_EVENT);
        game_->getUserData()[keys::USER_ID] = "gdevice-1";
        // Two words on purpose: the change-name dialog shows the first one alone as its
        // placeholder.
        game_->getUserData()[keys::USER_NAME] = "Mia Rose";
    }
    // Compares addresses and never follows the given pointer.
    bool onOverlay(const VDialog* dialog) const {
        for (engine::Node* child : overlay()->getChildren()) {
            if (child == dialog) return true;
        }
        return false;
    }
    // The event's name travels as the data of QMT_CUSTOM_EVENT, so the data is compared. The count
    // runs from the start of the test; a test that loops has to compare with an earlier count.
    int events(const std::string& name) const {
        int count = 0;
        for (const auto& data : harness_->eventData(events::QMT_CUSTOM_EVENT)) {
            if (data == name) ++count;
        }
        return count;
    }
    std::string userName() const {
        return engine::valueForKey(game_->getUserData(), keys::USER_NAME).asString();
    }
};

// After a login the dialog waits for the player's records and hides 1.5 s after the last one,
// then leads on: to the lobby by an event, or to the statistics screen.
TEST_F(AccountDialogs, ALoginHidesOneAndAHalfSecondsAfterTheLastRecordThenLeadsOn) {
    for (const bool forMultiplayer : {true, false}) {
        SCOPED_TRACE(forMultiplayer);
        // The first pass ends by leading away from this screen, so each pass opens a new home
        // screen.
        run(HomeScene::createScene());
        harness_->advance(kSettles);
        LoginDialog* dialog = shown(LoginDialog::createDialog(overlay(), forMultiplayer));
        // Hiding takes the dialog off the overlay, which could free it. The extra reference keeps
        // isShown() valid until release() below.
        dialog->retain();
        tapTag(dialog, LoginDialog::kLoginTag);
        EXPECT_EQ(host_.callsTo("connectFacebook").back().args, std::vector<std::string>{"true"});
        game_->sendCustomEvent(events::EVENT_FB_CONNECTED);
        EXPECT_FALSE(dialog->getBackground()->isVisible());
        // While it waits, its buttons are gone with the background.
        dialog->onClick(dialog->getBackground()->getChildByTag(LoginDialog::kGuestTag));
        // The click went straight to onClick, past the touch handling, so it is the dialog itself
        // that ignores the guest button while its background is hidden.
        EXPECT_TRUE(dialog->isShown());
        // The baseline for this pass.
        const int mpEvents = events(events::EVENT_SHOW_MP_SCENE);
        // Records arrive at 0, 1 and 2 s and the loop ends at 3 s. That is longer than the delay
        // counted from the first record, so a dialog still shown proves that a new record restarts
        // the wait.
        for (int record = 0; record < 3; ++record) {
            game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
            harness_->advance(1.0f);
        }
        EXPECT_TRUE(dialog->isShown());
        // One second has already passed since the last record. With a delay of 1.5 s this advances
        // 0.55 s more, to 1.55 s after it, just past the end.
        harness_->advance(LoginDialog::kSettleDelay - 1.0f + kMargin);
        EXPECT_FALSE(dialog->isShown());
        harness_->advance(kSettles);
        dialog->release();
        if (forMultiplayer) {
            EXPECT_EQ(events(events::EVENT_SHOW_MP_SCENE), mpEvents + 1);
        } else {
            EXPECT_EQ(className(runningLayer()), "StatsScene");
        }
    }
}

// The guest button goes on without a login; the close button and the back key never lead on.
struct LoginExitCase {
    const char* name;
    int tag;  // -1: the back key
    bool leadsOn;
};

// Lets GoogleTest print the case by name in failure messages.
void PrintTo(const LoginExitCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds the parameter to an existing fixture. TestWithParam would bring in
// testing::Test a second time.
class LoginExits : public AccountDialogs, public ::testing::WithParamInterface<LoginExitCase> {};

TEST_P(LoginExits, OnlyTheGuestButtonLeadsOnWithoutALogin) {
    // Opened for multiplayer, so leading on shows up as EVENT_SHOW_MP_SCENE.
    LoginDialog* dialog = shown(LoginDialog::createDialog(overlay(), true));
    if (GetParam().tag < 0) {
        harness_->pressBack();
    } else {
        tapTag(dialog, GetParam().tag);
    }
    harness_->advance(kSettles);
    // The fixture is new for each case, so the count starts from zero and needs no baseline.
    EXPECT_EQ(events(events::EVENT_SHOW_MP_SCENE), GetParam().leadsOn ? 1 : 0);
    EXPECT_EQ(callsTo("connectFacebook"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoginExits,
                         ::testing::Values(LoginExitCase{"Guest", LoginDialog::kGuestTag, true},
                                           LoginExitCase{"Close", LoginDialog::kCloseTag, false},
                                           LoginExitCase{"BackKey", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountDialogs, TheLinksOpenTheMakersPagesOnlyWhenTheSiteIsSet) {
    LoginDialog* dialog = shown(LoginDialog::createDialog(overlay(), true));
    tapTag(dialog, LoginDialog::kPrivacyTag);
    EXPECT_TRUE(device_->urls.empty());
    // The same dialog is used before and after this line, so the site is read when a link is
    // tapped, not when the dialog is created. The fixture clears the settings in TearDown.
    engine::Settings::getInstance().set(settingkeys::WEB_SITE, "https://maker.test");
    tapTag(dialog, LoginDialog::kPrivacyTag);
    tapTag(dialog, LoginDialog::kLicenceTag);
    // Exactly two entries: the tap made before the site was set has not been kept for later.
    EXPECT_EQ(device_->urls,
              (std::vector<std::string>{"https://maker.test/privacy_policy.php",
                                        "https://maker.test/license-agreement.php"}));
    EXPECT_TRUE(dialog->isShown());
}

// What a submitted name comes to: the stored name, the notice, and whether the dialog stays.
struct RenameCase {
    const char* name;
    const char* typed;
    const char* stored;  // the user name afterwards
    // Also decides whether the dialog is expected to stay: it does when there is a notice.
    const char* notice;  // "" for none
    bool announced;
};

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.name;
}

class Rename : public AccountDialogs, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, ANameIsLowerCasedAndCheckedForbiddenWordsFirst) {
    const RenameCase& c = GetParam();
    ChangeUserNameDialog* dialog = shown(ChangeUserNameDialog::createDialog(overlay()));
    // Kept past its hiding, to read what it showed.
    dialog->retain();
    EXPECT_EQ(dialog->getTextField()->getPlaceHolder(), "Mia");
    // Puts the text in directly, not through the keyboard, whose limit has its own test below.
    dialog->getTextField()->setString(c.typed);
    tapTag(dialog, ChangeUserNameDialog::kSubmitTag);
    harness_->advance(kSettles);
    EXPECT_EQ(userName(), c.stored);
    EXPECT_EQ(dialog->getNotice(), c.notice);
    // A refused name leaves the dialog open with its notice, while an accepted or empty one closes
    // it.
    EXPECT_EQ(onOverlay(dialog), *c.notice != '\0');
    EXPECT_EQ(events(events::EVENT_USER_NAME_CHANGED), c.announced ? 1 : 0);
    // The count is tested first because back() on an empty list is undefined. The expression must
    // come out false for names that were refused or left empty.
    EXPECT_EQ(
        callsTo("trackEvent") > 0 && host_.callsTo("trackEvent").back().args[0] == "Name Changed",
        c.announced);
    dialog->release();
}

// "the bitch!" breaks both rules, with a forbidden word and with a space and a mark, and must get
// the forbidden notice, which fixes the order of the checks. "xxBitchyxx" shows that the word is
// found in any case and inside a longer one. The accented letter is two bytes of UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Names, Rename,
    ::testing::Values(RenameCase{"Plain", "Leo42", "leo42", "", true},
                      RenameCase{"ForbiddenInsideAWord", "xxBitchyxx", "Mia Rose",
                                 ChangeUserNameDialog::kBadNotice, false},
                      RenameCase{"ForbiddenBeforeInvalid", "the bitch!", "Mia Rose",
                                 ChangeUserNameDialog::kBadNotice, false},
                      RenameCase{"Space", "leo cat", "Mia Rose",
                                 ChangeUserNameDialog::kInvalidNotice, false},
                      RenameCase{"Accented", "l\xc3\xa9o", "Mia Rose",
                                 ChangeUserNameDialog::kInvalidNotice, false},
                      RenameCase{"NothingTyped", "", "Mia Rose", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountDialogs, TypingStopsAtFourteenBytesAndTheReturnKeySubmits) {
    ChangeUserNameDialog* dialog = shown(ChangeUserNameDialog::createDialog(overlay()));
    tapTag(dialog, ChangeUserNameDialog::kInputTag);
    auto& keyboard = engine::SoftKeyboard::getInstance();
    ASSERT_TRUE(keyboard.isShown());
    // Thirteen bytes leave room for one more. "bc" would make fifteen and is refused whole, "b"
    // makes fourteen, and "c" is refused again.
    for (int i = 0; i < 13; ++i) keyboard.insertText("a");
    // A run that would cross the limit is refused whole; one that fits is taken.
    keyboard.insertText("bc");
    EXPECT_EQ(dialog->getTextField()->getString(), std::string(13, 'a'));
    keyboard.insertText("b");
    keyboard.insertText("c");
    EXPECT_EQ(dialog->getTextField()->getString(), std::string(13, 'a') + "b");
    // Removes the "b", so that "Z" fits as the fourteenth byte. The newline then submits, and the
    // stored name ends in a lower-case z.
    keyboard.deleteBackward();
    keyboard.insertText("Z");
    keyboard.insertText("\n");
    harness_->advance(kSettles);
    EXPECT_EQ(userName(), std::string(13, 'a') + "z");
    EXPECT_FALSE(keyboard.isShown());
}

TEST_F(AccountDialogs, LoggingOutForgetsTheAccountAndKeepsWhatThePlayerEarned) {
    game_->getUserData()[keys::USER_ID] = "fb42";
    game_->getUserData()[keys::USER_REFERENCE_NUMBER] = "123456789";
    game_->getUserData()[keys::USER_WINS] = 9;
    store()->setStringForKey(keys::LOGGED_IN_TEXT, "Logged in as Mia");
    // Marks where the host's calls stood, so the loop below looks only at those made from here on.
    const int hostCalls = static_cast<int>(host_.calls().size());
    // Cancelling comes first, and the account must still be there afterwards.
    LogoutDialog* cancel = shown(LogoutDialog::createDialog(overlay()));
    tapTag(cancel, LogoutDialog::kCancelTag);
    harness_->advance(kSettles);
    EXPECT_EQ(engine::valueForKey(game_->getUserData(), keys::USER_ID).asString(), "fb42");

    LogoutDialog* dialog = shown(LogoutDialog::createDialog(overlay()));
    tapTag(dialog, LogoutDialog::kLogOutTag);
    harness_->advance(kSettles);
    EXPECT_EQ(engine::valueForKey(game_->getUserData(), keys::USER_ID).asString(), "");
    // The number's key has to be gone, not just emptied.
    EXPECT_EQ(game_->getUserData().count(keys::USER_REFERENCE_NUMBER), 0u);
    // The default "x" tells the two cases apart: an empty result means an empty text was stored,
    // not that the key is missing.
    EXPECT_EQ(store()->getStringForKey(keys::LOGGED_IN_TEXT, "x"), "");
    EXPECT_EQ(engine::valueForKey(game_->getUserData(), keys::USER_WINS).asInt(), 9);
    EXPECT_EQ(userName(), "Mia Rose");
    EXPECT_EQ(game_->getUserType(""), 0);
    // Nothing goes to the host but the saved record's cloud copy, which a log-out does not ask.
    for (std::size_t i = hostCalls; i < host_.calls().size(); ++i) {
        EXPECT_NE(host_.calls()[i].method, "connectFacebook");
    }
    // What reached the writable folder after the restart is the logged-out record.
    relaunch();
    // Read through getInstance(), because game_ was set before the relaunch.
    EXPECT_EQ(VGame::getInstance()->getUserType(""), 0);
    EXPECT_EQ(engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_WINS).asInt(), 9);
}

}  // namespace

namespace {

// Each account dialog drawn offscreen over the home screen, saved as account_*.png in the test's
// build folder for a look.
TEST_F(AccountDialogs, DrawsEachDialog) {
    // The picture is half the design size in both directions, 400 for a width of 800, so the
    // proportions are kept.
    auto backend = engine::render::SdlBackend::createOffscreen(
        400, static_cast<int>(fronttest::kDesignHeight / 2),
        engine::Size(800, fronttest::kDesignHeight));
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    // shown() lets the dialog settle before the frame is taken. The ASSERT leaves this lambda
    // alone, so the remaining pictures are still tried after one fails.
    const auto save = [&](VDialog* dialog, const std::string& name) {
        shown(dialog);
        ASSERT_TRUE(
            backend->saveFrame(std::string(WG_TEST_BINARY_DIR) + "/account_" + name + ".png"));
    };
    save(LoginDialog::createDialog(overlay(), true), "login");
    save(LogoutDialog::createDialog(overlay()), "logout");
    ChangeUserNameDialog* rename = ChangeUserNameDialog::createDialog(overlay());
    // The space makes submit() refuse the name, so the picture includes the notice.
    rename->getTextField()->setString("leo cat");
    rename->submit();
    save(rename, "rename");
    backend.reset();
}

}  // namespace

namespace {

// A login whose record never comes does not leave an invisible dialog taking every touch.
TEST_F(AccountDialogs, ALoginWithoutARecordGivesTheScreenBackAfterItsWait) {
    LoginDialog* dialog = shown(LoginDialog::createDialog(overlay(), true));
    dialog->retain();
    tapTag(dialog, LoginDialog::kLoginTag);
    game_->sendCustomEvent(events::EVENT_FB_CONNECTED);
    // Stops 0.05 s short of the limit. The next step of 0.1 s ends 0.05 s beyond it, so the limit
    // is bracketed from both sides.
    harness_->advance(LoginDialog::kConnectedWaitLimit - kMargin);
    EXPECT_TRUE(dialog->isShown());
    harness_->advance(2 * kMargin);
    EXPECT_FALSE(dialog->isShown());
    harness_->advance(kSettles);
    dialog->release();
    // Giving up on the record still counts as a login and leads on to the lobby, once.
    EXPECT_EQ(events(events::EVENT_SHOW_MP_SCENE), 1);
}

}  // namespace
