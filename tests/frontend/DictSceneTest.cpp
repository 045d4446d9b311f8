/*
 * Tests the dictionary screen through its soft keyboard, buttons and clock, with recorded host and
 * device calls standing for the outside world. Typed text reaches the field at once, but the
 * content area follows only after a refresh delay, so the tests type, advance the clock and then
 * look at which panel shows. Enter, or the search button, judges the query as a finished word and
 * closes the keyboard. Word submission starts from the no-match panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/input/TextField.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "frontend/DictScene.h"
#include "frontend/HomeScene.h"
#include "match/WordHelper.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::className;
using fronttest::FrontendFixture;

// A word of the shipped lists that no longer word begins with.
constexpr const char* kWordWithoutContinuation = "cacti";
// Two letters no word begins with.
constexpr const char* kNoWordStart = "zq";
// A refresh has run.
constexpr float kAfterRefresh = DictScene::kRefreshDelay + 0.05f;

class Dict : public FrontendFixture {
protected:
    // The recording services are in place before the game starts. Device takes ownership of them,
    // and device_ is kept only to read what was recorded.
    void SetUp() override {
        FrontendFixture::SetUp();
        auto device = std::make_unique<engine::RecordingDeviceServices>();
        device_ = device.get();
        engine::Device::setServices(std::move(device));
        startGame();
    }
    // The scene leaves the word engine alive when it closes, so it is destroyed here to give the
    // next test a fresh one. The services are removed before the base fixture is taken down.
    void TearDown() override {
        WordHelper::destroyInstance();
        engine::Device::setServices(nullptr);
        FrontendFixture::TearDown();
    }

    // The screen with its soft keyboard open.
    DictScene* open() {
        run(DictScene::createScene());
        // type() goes through the soft keyboard and not the field, so the clock is moved to the
        // moment the keyboard attaches before a test types.
        harness_->advance(DictScene::kAttachDelay);
        return running<DictScene>();
    }
    // Looks the screen up on each call, so the helpers below follow whichever scene is running.
    DictScene* dict() const { return running<DictScene>(); }
    void type(const std::string& text) { engine::SoftKeyboard::getInstance().insertText(text); }
    std::string field() const { return dict()->getTextField()->getString(); }
    bool keyboardOpen() const { return dict()->getTextField()->isAttachedWithIME(); }
    // What the content area shows: "help", "noMatch", "suggestion" or "" for nothing.
    std::string content() const {
        // Only the first child is read; its name tells which panel is up.
        const auto& children = dict()->getContent()->getChildren();
        return children.empty() ? "" : children.front()->getName();
    }
    // Searches the content area, so a test first asserts that the no-match panel is showing.
    engine::Node* submitButton() const {
        return dict()->getContent()->getChildByTag(DictScene::kSubmitTag);
    }

    engine::RecordingDeviceServices* device_ = nullptr;
};

struct NormaliseCase {
    const char* name;
    const char* typed;
    const char* query;
};

class DictNormalise : public Dict, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(DictNormalise, DropsSpacesAndLowersLetters) {
    // Sets the field directly and asks for the query at once, so the result does not depend on the
    // refresh delay.
    open()->getTextField()->setString(GetParam().typed);
    EXPECT_EQ(dict()->getCurrentValueStr(), GetParam().query);
}

// Only the space character is dropped, so a tab survives, and only ASCII letters are lowered, so
// the other bytes come back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, DictNormalise,
                         ::testing::Values(NormaliseCase{"Capitals", "CaT", "cat"},
                                           NormaliseCase{"Spaces", " c a t ", "cat"},
                                           NormaliseCase{"OtherWhitespaceStays", "c\ta", "c\ta"},
                                           NormaliseCase{"SignsAndDigitsStay", "Cat-9", "cat-9"},
                                           NormaliseCase{"NonAsciiStays", "\xc3\x89t\xc3\xa9",
                                                         "\xc3\x89t\xc3\xa9"},
                                           NormaliseCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dict, OpeningMarksTheDictionarySeenAndOpensTheKeyboardAfterHalfASecond) {
    run(DictScene::createScene());
    EXPECT_TRUE(store()->getBoolForKey(keys::DICT_OPENED, false));
    EXPECT_EQ(host_.callsTo("trackEvent").back().args.at(0), "Dictionary Opened");
    // The two advances bracket the delay: the first stops 0.05 seconds short of it, the second
    // ends 0.05 seconds past it.
    harness_->advance(DictScene::kAttachDelay - 0.05f);
    EXPECT_FALSE(keyboardOpen());
    harness_->advance(0.1f);
    EXPECT_TRUE(keyboardOpen());
    // The placeholder is blank while the keyboard is open; the Enter tests below see it return on
    // closing.
    EXPECT_EQ(dict()->getTextField()->getPlaceHolder(), "");
    EXPECT_EQ(content(), DictScene::kHelpName);
    // The flag reaches storage, and the home screen drops its badge.
    harness_->advance(VGame::kFlushDelay + 0.1f);
    // No pending changes means the flag has been written out and is not just held in memory.
    EXPECT_EQ(store()->pendingChanges(), 0u);
    run(HomeScene::createScene());
    EXPECT_EQ(harness_->findByName(HomeScene::kNewBadgeName), nullptr);
}

TEST_F(Dict, TypingRefreshesATenthOfASecondLaterWithTheNormalisedText) {
    open();
    // Each key is a separate insertion. The field keeps the raw "Ca t" until the refresh writes
    // the normalised "cat" back into it.
    for (const char* key : {"C", "a", " ", "t"}) type(key);
    EXPECT_EQ(field(), "Ca t");
    harness_->advance(DictScene::kRefreshDelay - 0.05f);
    EXPECT_EQ(content(), DictScene::kHelpName);
    harness_->advance(0.1f);
    EXPECT_EQ(field(), "cat");
    const auto& suggestions = dict()->getSuggestions();
    // Stops the test here on an empty list, since the loop below would pass without checking
    // anything.
    ASSERT_FALSE(suggestions.empty());
    EXPECT_LE(suggestions.size(), 5u);
    for (const auto& word : suggestions) {
        EXPECT_TRUE(word.starts_with("cat")) << word;
        EXPECT_LE(word.size(), 7u) << word;
    }
    EXPECT_EQ(content(), DictScene::kSuggestionName);
    // Deleting refreshes too.
    engine::SoftKeyboard::getInstance().deleteBackward();
    harness_->advance(kAfterRefresh);
    EXPECT_EQ(field(), "ca");
    // setString goes round the keyboard, so updateContent has to be called to ask for the refresh.
    dict()->getTextField()->setString("");
    dict()->updateContent();
    harness_->advance(kAfterRefresh);
    EXPECT_EQ(content(), DictScene::kHelpName);
}

struct ContentCase {
    const char* name;
    const char* query;
    const char* shown;
};

class DictContent : public Dict, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(DictContent, AfterTheRefresh) {
    open();
    type(GetParam().query);
    harness_->advance(kAfterRefresh);
    EXPECT_EQ(content(), GetParam().shown);
}

// "cacti" shows nothing: no longer word can be suggested, yet it is a word itself, so the no-match
// panel would be wrong. A single "q" still gets suggestions here, because a refresh treats the
// query as the start of a word.
INSTANTIATE_TEST_SUITE_P(
    Table, DictContent,
    ::testing::Values(ContentCase{"Suggestions", "sp", DictScene::kSuggestionName},
                      ContentCase{"OneLetter", "q", DictScene::kSuggestionName},
                      ContentCase{"NoWordBeginsSo", kNoWordStart, DictScene::kNoMatchName},
                      ContentCase{"WordWithoutContinuation", kWordWithoutContinuation, ""},
                      // No list is named by a digit, a sign or a path.
                      ContentCase{"Digit", "1abc", DictScene::kNoMatchName},
                      ContentCase{"Path", "../x", DictScene::kNoMatchName},
                      ContentCase{"NonAscii", "\xc3\xa9t\xc3\xa9", DictScene::kNoMatchName}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnterCase {
    const char* name;
    const char* query;
    const char* shown;
};

class DictEnter : public Dict, public ::testing::WithParamInterface<EnterCase> {};

// The newline stands for the Enter key. Unlike a refresh, it asks whether the query is a whole
// word, so "q" moves from suggestions to the no-match panel.
TEST_P(DictEnter, ShowsTheNoMatchPanelUnlessTheQueryIsAWordAndClosesTheKeyboard) {
    open();
    type(GetParam().query);
    harness_->advance(kAfterRefresh);
    type("\n");
    EXPECT_EQ(content(), GetParam().shown);
    EXPECT_FALSE(keyboardOpen());
    EXPECT_EQ(field(), GetParam().query);
    EXPECT_EQ(dict()->getTextField()->getPlaceHolder(), DictScene::kPlaceholder);
}

INSTANTIATE_TEST_SUITE_P(Table, DictEnter,
                         ::testing::Values(EnterCase{"AWord", kWordWithoutContinuation, ""},
                                           EnterCase{"OneLetter", "q", DictScene::kNoMatchName},
                                           EnterCase{"NoWord", kNoWordStart,
                                                     DictScene::kNoMatchName}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dict, TheSearchButtonActsAsTheEnterKey) {
    open();
    type("q");
    harness_->advance(kAfterRefresh);
    // "q" shows suggestions before the tap, so the no-match panel can only come from the button.
    harness_->tap(harness_->findByTag(DictScene::kSearchTag));
    EXPECT_EQ(content(), DictScene::kNoMatchName);
    EXPECT_FALSE(keyboardOpen());
}

TEST_F(Dict, SubmitReportsTheLowerCasedWordAndClearsTheField) {
    open();
    // Normalises to "zqx". No word begins with "zq", so the refresh alone brings up the no-match
    // panel and Enter is not needed.
    type("ZQ x");
    harness_->advance(kAfterRefresh);
    ASSERT_EQ(content(), DictScene::kNoMatchName);
    harness_->tap(submitButton());
    ASSERT_EQ(host_.callsTo("notifyWord").size(), 1u);
    EXPECT_EQ(host_.callsTo("notifyWord")[0].args.at(0), "zqx");
    ASSERT_EQ(device_->messageBoxes.size(), 1u);
    EXPECT_EQ(device_->messageBoxes[0].first, DictScene::kMessageTitle);
    EXPECT_EQ(device_->messageBoxes[0].second, DictScene::kSubmitted);
    // The field is cleared at once, but the help panel returns only with the next refresh, which
    // finds the query empty.
    EXPECT_EQ(field(), "");
    harness_->advance(kAfterRefresh);
    EXPECT_EQ(content(), DictScene::kHelpName);
}

// Nothing is sent for fewer than two characters, so no success may be claimed.
class DictShortSubmit : public Dict, public ::testing::WithParamInterface<const char*> {};

TEST_P(DictShortSubmit, SendsNothingAndSaysWhy) {
    open();
    type(GetParam());
    harness_->advance(kAfterRefresh);
    // Enter is needed here: after a refresh alone, an empty query shows the help and "q" shows
    // suggestions, and neither has the submit button.
    type("\n");
    ASSERT_EQ(content(), DictScene::kNoMatchName);
    harness_->tap(submitButton());
    EXPECT_TRUE(host_.callsTo("notifyWord").empty());
    ASSERT_EQ(device_->messageBoxes.size(), 1u);
    EXPECT_EQ(device_->messageBoxes[0].second, DictScene::kTooShort);
    // The text stays in the field, unlike after a successful submission, so the player can go on
    // typing.
    EXPECT_EQ(field(), GetParam());
}

// Names come from the position in the list, so the order of the values matters. A third value
// would also be called "OneLetter", and GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Queries, DictShortSubmit, ::testing::Values("", "q"),
                         [](const auto& info) { return info.index == 0 ? "Empty" : "OneLetter"; });

TEST_F(Dict, ATapOutsideTheWidgetsClosesTheKeyboardAndTheInputBoxOpensIt) {
    open();
    ASSERT_TRUE(keyboardOpen());
    harness_->tap(engine::Vec2(400, 300));
    EXPECT_FALSE(keyboardOpen());
    // Taps a little inside the box, 40 units in from its origin corner on both axes.
    harness_->tap(harness_->findByTag(DictScene::kInputTag)->getBoundingBox().origin +
                  engine::Vec2(40, 40));
    EXPECT_TRUE(keyboardOpen());
}

TEST_F(Dict, TheInviteButtonAndTheWayBack) {
    open();
    harness_->tap(harness_->findByTag(DictScene::kInviteTag));
    EXPECT_EQ(host_.callsTo("inviteFriends").size(), 1u);
    harness_->pressBack();
    // Checked before the clock moves: going back closes the keyboard at once, while the home
    // screen is looked for only after half a second.
    EXPECT_FALSE(engine::SoftKeyboard::getInstance().isShown());
    harness_->advance(0.5f);
    EXPECT_EQ(className(runningLayer()), "HomeScene");
    // The word engine stays for the next look-up.
    EXPECT_NE(WordHelper::s_WordHelper, nullptr);
}

}  // namespace
