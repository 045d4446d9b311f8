/*
 * Exercises the add-friend, profile and data settings dialogs and the consent screen, with the
 * test playing both the player and the host. On the player's side it types through the soft
 * keyboard, taps buttons and presses the back key; on the host's side it fills the static search
 * result and sends the event that the dialog listens for. Requests to the host are recorded and
 * checked, so a search runs as typing, a delay, a recorded call and then an answer sent by the
 * test. The shared fixture gives the player an id and a number before the home screen opens, and
 * the consent tests add a way to tap buttons by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "engine/input/EditBox.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/WebView.h"
#include "frontend/HomeScene.h"
#include "social/AddFriendDialog.h"
#include "social/DataSettingsDialog.h"
#include "social/PrivacyScene.h"
#include "social/ProfileDialog.h"
#include "social/SocialHelper.h"
#include "tests/social/DialogFixture.h"

namespace {

using fronttest::className;

using socialtest::kMargin;
using socialtest::kSettles;

class FriendDialogs : public socialtest::DialogFixture {
protected:
    void preparePlayer() override {
        game_->getUserData()[keys::USER_ID] = "fb42";
        game_->getUserData()[keys::USER_REFERENCE_NUMBER] = "111222333";
        // These are static and outlive a test, so an earlier answer has to be cleared.
        AddFriendDialog::s_UserID.clear();
        AddFriendDialog::s_UserData.clear();
    }
    // Types the number into the boxes as a player would, tapping the first one.
    void type(AddFriendDialog* dialog, const std::string& digits) {
        // Only the first box is tapped. The digits reach the others because the dialog moves the
        // focus on when a box is full.
        harness_->tap(dialog->getBox(0));
        auto& keyboard = engine::SoftKeyboard::getInstance();
        // One character at a time, as separate key presses, so that the move to the next box
        // happens in the middle of the number.
        for (char c : digits) keyboard.insertText(std::string(1, c));
    }
    // The host's answer to a friend search: the player's record through the player-data callback.
    void answer(const std::string& id, const std::string& record) {
        // Both values are set before the event is sent, because the dialog reads them when the
        // event arrives.
        AddFriendDialog::s_UserID = id;
        AddFriendDialog::s_UserData = record;
        game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
    }
    // Returns the labels directly inside the result view, in child order. Buttons and other nodes
    // are passed over.
    std::vector<std::string> resultTexts(AddFriendDialog* dialog) const {
        std::vector<std::string> out;
        for (engine::Node* child : dialog->getResultView()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                out.push_back(label->getString());
        }
        return out;
    }
    static void writeFile(const std::string& name, const std::string& text) {
        // A failure here leaves this helper and not the calling test, which goes on without the
        // file.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
            text, engine::FileUtils::getInstance()->getWritablePath() + name));
    }
};

TEST_F(FriendDialogs, NineDigitsHandOnBoxToBoxAndSearchASecondLater) {
    AddFriendDialog* dialog = shown(AddFriendDialog::createDialog(overlay()));
    EXPECT_EQ(dialog->getOwnNumber(), "111 - 222 - 333");
    type(dialog, "444555666");
    EXPECT_EQ(dialog->getBox(0)->getText(), "444");
    EXPECT_EQ(dialog->getBox(1)->getText(), "555");
    EXPECT_EQ(dialog->getBox(2)->getText(), "666");
    // The state is already SEARCHING during the delay, before the host has been asked.
    EXPECT_EQ(dialog->getState(), AddFriendDialog::SEARCHING);
    // Ends 0.05 s before the delay does, with no call made yet. The next step passes the end by
    // 0.05 s, and exactly one call follows.
    harness_->advance(AddFriendDialog::kSearchDelay - kMargin);
    EXPECT_EQ(callsTo("searchFriend"), 0);
    harness_->advance(2 * kMargin);
    ASSERT_EQ(callsTo("searchFriend"), 1);
    EXPECT_EQ(host_.callsTo("searchFriend")[0].args, std::vector<std::string>{"444555666"});
    EXPECT_TRUE(dialog->isSearching());

    // A friend's record arriving meanwhile is not the player searched for.
    answer("fb7", R"({"name":"Ana","referenceNumber":"777888999","xp":5})");
    // The answer's number, 777888999, is not the one typed, so the dialog keeps waiting.
    EXPECT_EQ(dialog->getState(), AddFriendDialog::SEARCHING);
    answer("fb9", R"({"name":"Zoe Quinn","referenceNumber":"444555666","xp":80})");
    EXPECT_EQ(dialog->getState(), AddFriendDialog::FOUND);
    // The name is cut to its first word and the nine digits are shown in groups of three.
    EXPECT_EQ(resultTexts(dialog), (std::vector<std::string>{"Zoe", "444 - 555 - 666"}));

    // Once found, later records change nothing.
    answer("fb7", R"({"name":"Ana","referenceNumber":"444555666"})");
    // This record carries the right number, so it is ignored because of the state alone.
    EXPECT_EQ(dialog->getFoundName(), "Zoe");

    tapTag(dialog, AddFriendDialog::kShareTag);
    EXPECT_EQ(host_.callsTo("sendIDToFriend").back().args,
              std::vector<std::string>{"111 - 222 - 333"});
    // The challenge button is a child of the result view, not of the background, so tapTag can't
    // find it.
    engine::Node* challenge =
        dialog->getResultView()->getChildByTag(AddFriendDialog::kChallengeTag);
    ASSERT_NE(challenge, nullptr);
    harness_->tap(challenge);
    harness_->advance(kSettles);
    // An added friend is kept as the id, a slash and the first name.
    EXPECT_EQ(SocialHelper::getInstance()->getAddedFriends(), std::vector<std::string>{"fb9/Zoe"});
    EXPECT_EQ(className(runningLayer()), "MultiPlayerMatchingScene");
}

// Numbers that never reach the host: too short, not digits, the player's own.
struct NumberCase {
    const char* name;
    const char* digits;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedNumbers : public FriendDialogs, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RefusedNumbers, GoBackToIdleWithoutAskingTheHost) {
    AddFriendDialog* dialog = shown(AddFriendDialog::createDialog(overlay()));
    // A valid number is typed first to start the delay, and the boxes are changed while it runs.
    // The refusal therefore has to come from a check made when the delay ends.
    type(dialog, "123456789");
    const std::string digits = GetParam().digits;
    // "1234567" is split into "123", "456" and "7". The digits need at least six characters, since
    // substr throws when it starts beyond the end.
    for (int i = 0; i < 3; ++i) dialog->getBox(i)->setText(digits.substr(i * 3, 3));
    harness_->advance(AddFriendDialog::kSearchDelay + kMargin);
    EXPECT_EQ(dialog->getState(), AddFriendDialog::IDLE);
    EXPECT_EQ(callsTo("searchFriend"), 0);
    // An answer nobody asked for is ignored.
    answer("fb9", R"({"name":"Zoe","referenceNumber":"123456789"})");
    // The answer holds the number that was first typed, so it is the idle state that turns it
    // away.
    EXPECT_EQ(dialog->getState(), AddFriendDialog::IDLE);
}

// "12a45678+" has nine characters and passes a test of length alone. The last case is the number
// that preparePlayer gives the player.
INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumbers,
                         ::testing::Values(NumberCase{"Short", "1234567"},
                                           NumberCase{"NotDigits", "12a45678+"},
                                           NumberCase{"OwnNumber", "111222333"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendDialogs, AFailedSearchOffersToTryAgain) {
    AddFriendDialog* dialog = shown(AddFriendDialog::createDialog(overlay()));
    type(dialog, "444555666");
    harness_->advance(AddFriendDialog::kSearchDelay + kMargin);
    game_->sendCustomEvent(events::EVENT_SEARCH_FAILED);
    EXPECT_EQ(dialog->getState(), AddFriendDialog::NOT_FOUND);
    EXPECT_EQ(resultTexts(dialog), std::vector<std::string>{AddFriendDialog::kNotFoundText});
    // The result view is not part of the background's children, so the button is looked up there.
    harness_->tap(dialog->getResultView()->getChildByTag(AddFriendDialog::kCancelTag));
    EXPECT_EQ(dialog->getState(), AddFriendDialog::IDLE);
    EXPECT_TRUE(dialog->getResultView()->getChildren().empty());
    // A second failure, with no search under way, must not bring the message back.
    game_->sendCustomEvent(events::EVENT_SEARCH_FAILED);
    EXPECT_EQ(dialog->getState(), AddFriendDialog::IDLE);
}

TEST_F(FriendDialogs, WithoutANumberTheOwnLineShowsZeros) {
    // Taken out before the dialog is created, since the dialog shows the number when it opens.
    game_->getUserData().erase(keys::USER_REFERENCE_NUMBER);
    AddFriendDialog* dialog = shown(AddFriendDialog::createDialog(overlay()));
    EXPECT_EQ(dialog->getOwnNumber(), "000 - 000 - 000");
}

TEST_F(FriendDialogs, TheProfileCardShowsTheCachedProfileAndOnlyItsButtonChallenges) {
    // The name comes from this friends list and the figures from fb7.json, which has no name in
    // it. Both have to be written before the dialog is created.
    engine::ValueVector friends;
    engine::ValueMap entry;
    entry["uID"] = engine::Value("fb7");
    entry["name"] = engine::Value("Ana Maria");
    friends.emplace_back(entry);
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueVectorToFile(
        friends, engine::FileUtils::getInstance()->getWritablePath() + "v2_friends.plist"));
    writeFile("fb7.json", R"({"wins":4,"losses":2,"xp":90,"storyIndex":36,"icon":5})");
    // The back key comes first because it ends on the home screen, where the second pass can open
    // its dialog. A challenge leaves that screen.
    for (const bool challenge : {false, true}) {
        SCOPED_TRACE(challenge);
        ProfileDialog* dialog = shown(ProfileDialog::createDialog(overlay(), "fb7"));
        EXPECT_EQ(dialog->getFriendName(), "Ana");
        EXPECT_EQ(dialog->getFriendXp(), 90);
        std::vector<std::string> texts;
        for (engine::Node* child : dialog->getBackground()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                texts.push_back(label->getString());
        }
        // Depends on the order in which the card adds its labels. Story index 36 of 72 stages
        // gives the 50%.
        EXPECT_EQ(texts, (std::vector<std::string>{"Ana", "4", "Games Won", "2", "Games Lost",
                                                   "50%", "Story Mode"}));
        if (challenge) {
            tapTag(dialog, ProfileDialog::kChallengeTag);
        } else {
            harness_->pressBack();
        }
        harness_->advance(kSettles);
        EXPECT_EQ(className(runningLayer()), challenge ? "MultiPlayerMatchingScene" : "HomeScene");
    }
}

TEST_F(FriendDialogs, StoryProgressIsAWholePercentOfTheStages) {
    // The percentage is rounded down: 71 of 72 is 98.6 and gives 98, and 1 of 72 is 1.4 and gives
    // 1. Indexes below zero give 0 and those beyond 72 give 100.
    for (const auto& [index, percent] : std::vector<std::pair<int, int>>{
             {-3, 0}, {0, 0}, {1, 1}, {36, 50}, {71, 98}, {72, 100}, {500, 100}}) {
        EXPECT_EQ(ProfileDialog::storyPercentage(index), percent) << index;
    }
}

// The consent screen: the terms only go on when accepted; either answer to the advertising
// consent reaches the host, is stored at once and leads home.
class Consent : public FriendDialogs, public ::testing::WithParamInterface<bool> {
protected:
    void tapNamed(const std::string& name) {
        engine::Node* button = running<PrivacyScene>()->getButton(name);
        ASSERT_NE(button, nullptr) << name;
        harness_->tap(button);
        // One frame lets the tap take effect before the caller looks at the screen.
        harness_->frame();
    }
};

TEST_P(Consent, TheAnswerGoesToTheHostIsStoredAndLeadsHome) {
    const bool accepted = GetParam();
    engine::Settings::getInstance().set(settingkeys::DATA_SITE, "https://data.test");
    // Set to true first, so that the false read at the end must come from the answer.
    store()->setBoolForKey(keys::SHOW_TERMS, true);
    store()->flush();
    // Pushed over the home screen, as the host's prompt does after the splash.
    engine::Director::getInstance()->pushScene(PrivacyScene::createScene(false));
    // The pushed scene takes over when the next frame runs.
    harness_->frame();
    PrivacyScene* screen = running<PrivacyScene>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getWebView()->getURL(), "https://data.test/license");
    screen->getWebView()->followLink("http://partner.test/about");
    // A link to another site opens outside the game, through the device.
    EXPECT_EQ(device_->urls, std::vector<std::string>{"http://partner.test/about"});

    harness_->pressBack();
    harness_->frame();
    EXPECT_EQ(running<PrivacyScene>(), screen);
    tapNamed("terms_decline");
    // Declining the terms brings up a message box and leaves the player on the terms page.
    EXPECT_EQ(device_->messageBoxes.size(), 1u);
    EXPECT_FALSE(screen->isShowingAdConsent());
    tapNamed("terms_accept");
    EXPECT_TRUE(screen->isShowingAdConsent());
    EXPECT_EQ(screen->getWebView()->getURL(), "https://data.test/ad_consent");
    // Accepting the terms is not enough to clear the flag; it stays set until the advertising
    // question is answered. The default is false, so a missing key would fail here.
    EXPECT_TRUE(store()->getBoolForKey(keys::SHOW_TERMS, false));
    harness_->pressBack();
    harness_->frame();
    EXPECT_EQ(running<PrivacyScene>(), screen) << "the back key does nothing on either page";
    EXPECT_TRUE(screen->isShowingAdConsent());

    // Taken right before the answer, so that a higher count afterwards shows the answer was
    // flushed at once.
    const int flushes = store()->getFlushCount();
    tapNamed(accepted ? "accept" : "decline");
    EXPECT_EQ(host_.callsTo("notifyConsent").back().args,
              std::vector<std::string>{accepted ? "1" : "0"});
    // The default is true, so the key must really hold false.
    EXPECT_FALSE(store()->getBoolForKey(keys::SHOW_TERMS, true));
    EXPECT_GT(store()->getFlushCount(), flushes);
    bool reported = false;
    // Other events may have been tracked as well, so the whole list is searched for one with both
    // the right name and the right country text.
    for (const auto& call : host_.callsTo("trackEventDDNA")) {
        reported |= call.args[0] == (accepted ? "adConsentAccepted" : "adConsentDeclined") &&
                    call.args[1] == R"({"userCountry": "NZ"})";
    }
    EXPECT_TRUE(reported);
    harness_->frame();
    EXPECT_EQ(className(runningLayer()), "HomeScene");
    // The screen it was pushed over went with it: leaving home would end the game, not go back.
    engine::Director::getInstance()->popScene();
    harness_->frame();
    // Popping the last scene ends the director. If the old home screen still lay beneath, the pop
    // would have gone back to it.
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// Runs the test for declining and for accepting.
INSTANTIATE_TEST_SUITE_P(Answers, Consent, ::testing::Bool());

TEST_F(FriendDialogs, DataSettingsAskForTheDataOrTheConsentAndCloseBackToSettings) {
    DataSettingsDialog* dialog = shown(DataSettingsDialog::createDialog(overlay()));
    tapTag(dialog, DataSettingsDialog::kMyDataTag);
    EXPECT_EQ(callsTo("requestData"), 1);
    // The close button is tapped on the same dialog, so asking for the data has left it open.
    tapTag(dialog, VDialog::kCloseTag);
    harness_->advance(kSettles);
    // Guards the call to back() below, which needs at least one child.
    ASSERT_FALSE(overlay()->getChildren().empty());
    EXPECT_EQ(className(overlay()->getChildren().back()), "SettingsDialog");

    DataSettingsDialog* again = shown(DataSettingsDialog::createDialog(overlay()));
    tapTag(again, DataSettingsDialog::kChangeConsentTag);
    harness_->frame();
    harness_->frame();
    PrivacyScene* screen = running<PrivacyScene>();
    ASSERT_NE(screen, nullptr);
    // Changing the consent opens the screen on the advertising page, without going through the
    // terms.
    EXPECT_TRUE(screen->isShowingAdConsent());
}

}  // namespace

namespace {

// The dialogs and the consent screen drawn offscreen, saved as friends_*.png in the test's build
// folder for a look.
TEST_F(FriendDialogs, DrawsEachDialogAndTheConsentScreen) {
    auto backend = engine::render::SdlBackend::createOffscreen(
        400, static_cast<int>(fronttest::kDesignHeight / 2),
        engine::Size(800, fronttest::kDesignHeight));
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    // Takes a name and no dialog, because the consent screen is saved with it as well.
    const auto save = [&](const std::string& name) {
        ASSERT_TRUE(
            backend->saveFrame(std::string(WG_TEST_BINARY_DIR) + "/friends_" + name + ".png"));
    };
    AddFriendDialog* add = shown(AddFriendDialog::createDialog(overlay()));
    type(add, "444555666");
    // The delay must pass before the answer is sent, and the answer must carry the typed number,
    // or the picture would not show a found player.
    harness_->advance(AddFriendDialog::kSearchDelay + kMargin);
    answer("fb9", R"({"name":"Zoe Quinn","referenceNumber":"444555666","xp":80,"icon":2})");
    harness_->frame();
    save("add_found");
    writeFile("fb7.json", R"({"wins":4,"losses":2,"xp":90,"storyIndex":36,"icon":5})");
    shown(ProfileDialog::createDialog(overlay(), "fb7"));
    save("profile");
    shown(DataSettingsDialog::createDialog(overlay()));
    save("data_settings");
    // Set before the scene is created, so that the screen has a site to build its page address
    // from.
    engine::Settings::getInstance().set(settingkeys::DATA_SITE, "https://data.test");
    run(PrivacyScene::createScene(false));
    harness_->advance(kSettles);
    save("terms");
    backend.reset();
}

}  // namespace
