// The keyboard's keys through real touches: layouts, the start letter, the enter key's answers,
// backspace, excluded keys, the typing notice, the width limit, the taunt panel and the word
// engine's lifetime.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "tests/match/KeyboardFixture.h"

namespace keyboardtest {
namespace {

using KeyboardKeys = KeyboardFixture;

// Plays turns on a real keyboard and compares what it shows, reports and sounds with what is
// expected. A turn is opened by clearText with its start letter, the keys are then tapped, and the
// results are read from text(), turns() and the other records. The start letter is not in the text
// at first; the first accepted key brings it in. Time moves only through the harness, so the tests
// of delays step it by hand.
struct LayoutCase {
    int layout;
    // The letters under the first key of each row and the sixth key of the first row.
    std::string firstOfRows;
    std::string sixth;
};

TEST_F(KeyboardKeys, EachLayoutPutsItsLettersWhereTheTouchesLandAndTypesTheWord) {
    const LayoutCase cases[] = {{0, "qaz", "y"}, {1, "qay", "z"}, {2, "aqw", "y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Each layout gets an engine and keyboard of its own, the first pass replacing the one
        // from SetUp. The last one is cleared by the fixture's usual TearDown.
        TearDown();
        startEngine();
        Setup setup;
        setup.layout = c.layout;
        makeKeyboard(setup);
        // Points in the keyboard's own space, where each row's first key and the sixth key sit.
        const float firstX = c.layout == 2 ? 80 : 82;
        // Fixed points rather than getKey, so a key drawn in the wrong place fails the test. Only
        // the first row's start differs slightly between layouts; the second row of layout 2
        // begins much further left, at 84 instead of 120.
        const std::vector<engine::Vec2> points = {{firstX, 354},
                                                  {c.layout == 2 ? 84.0f : 120.0f, 250},
                                                  {c.layout == 2 ? 120.0f : 180.0f, 146}};
        keyboard_->clearText("s");
        for (std::size_t row = 0; row < points.size(); ++row) {
            harness().tap(keyboard_->convertToWorldSpace(points[row]));
        }
        // Keys in the first row are 75 points apart, so the sixth is five steps on: 82 + 375 =
        // 457, or 455 for layout 2.
        harness().tap(keyboard_->convertToWorldSpace({firstX + 75 * 5, 354}));
        // Layout 0 should read "sqazy": the start letter, the three row starts and the sixth key.
        EXPECT_EQ(text(), "s" + c.firstOfRows + c.sixth);

        keyboard_->clearText("s");
        harness().advance(0.5f);
        type("eat");
        EXPECT_EQ(text(), "seat");
        enter();
        EXPECT_EQ(turns(), (std::vector<Entry>{{"seat", 6}}));
    }
}

TEST_F(KeyboardKeys, StoredLayoutOutsideTheThreeFallsBackToQwerty) {
    Setup setup;
    setup.layout = 7;
    makeKeyboard(setup);
    EXPECT_EQ(keyboard_->getLayout(), 0);
    EXPECT_NE(keyboard_->getKey("q"), nullptr);
}

TEST_F(KeyboardKeys, FirstLetterBringsTheStartLetterAndTheGreenKeyGoes) {
    makeKeyboard();
    keyboard_->clearText("c");
    EXPECT_TRUE(keyboard_->getGreenKey()->isVisible());
    EXPECT_EQ(keyboard_->getGreenKey()->getPosition(), keyboard_->getKey("c")->getPosition());
    type("at");
    EXPECT_EQ(text(), "cat");
    EXPECT_FALSE(keyboard_->getGreenKey()->isVisible());
    EXPECT_EQ(soundsPlayed("sounds/GSpar_AddLetter.mp3"), 2);

    // Deleting back to nothing shows the green key again.
    for (int i = 0; i < 3; ++i) tapNode(keyboard_->getBackspace());
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(keyboard_->getGreenKey()->isVisible());
}

struct EnterCase {
    const char* name;
    std::string typed;   // after the start letter "c"
    std::string notice;  // "" when the enter key flashes the error
};

TEST_F(KeyboardKeys, EnterKeyAnswersEachKindOfEntryAndKeepsTheInput) {
    // "cads" stands in the ordinary list as well as the forbidden one, so its notice cannot come
    // from its being unknown.
    writeList("c", {"cat", "cab", "cads", "cart"});
    wordtest::writeText(words_ + "words/badwords.json", wordtest::jsonArray({"cads"}));
    const EnterCase cases[] = {
        {"start letter alone", "", ""},
        {"not a word", "xq", ""},
        {"forbidden", "ads", VKeyboard::EVENT_BAD_WORD_ENTERED},
        {"played before", "ab", VKeyboard::EVENT_WORD_ALREADY_USED},
        {"too short for the rule", "at", VKeyboard::EVENT_FOLLOW_RULES},
    };
    makeKeyboard();
    WordHelper::getInstance()->addTypedWordInSession("cab");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case sets a minimum, 4, which the three letters of "cat" miss. With -1 the
        // equally short "cab" gets as far as the answer for a word already played.
        WordHelper::getInstance()->setRuleMinMax(c.notice == VKeyboard::EVENT_FOLLOW_RULES ? 4 : -1,
                                                 -1);
        entries_.clear();
        keyboard_->clearText("c");
        type(c.typed);
        enter();
        // With nothing typed the start letter never entered the text, so there is nothing to keep.
        const std::string kept = c.typed.empty() ? "" : "c" + c.typed;
        EXPECT_EQ(text(), kept);
        if (c.notice.empty()) {
            EXPECT_TRUE(turns().empty());
            EXPECT_TRUE(keyboard_->isErrorFlashOn());
            EXPECT_TRUE(shows(keyboard_->getEnterKey(), VKeyboard::kEnterKeyWrongPicture));
            // The keys do not react during the flash, and the flash ends by itself.
            tapKey("s");
            EXPECT_EQ(text(), kept);
            harness().advance(0.35f);
            EXPECT_FALSE(keyboard_->isErrorFlashOn());
            EXPECT_TRUE(shows(keyboard_->getEnterKey(), VKeyboard::kEnterKeyPicture));
        } else {
            EXPECT_EQ(turns(), (std::vector<Entry>{{c.notice, 0}}));
            EXPECT_FALSE(keyboard_->isErrorFlashOn());
        }
    }
    // One for each case that flashes, the bare start letter and "cxq"; the three cases answered
    // with a notice play no such sound.
    EXPECT_EQ(soundsPlayed("sounds/GSpar_IncorrectWord.mp3"), 2);
}

TEST_F(KeyboardKeys, ValidWordIsScoredReportedAndTheTurnHandedOver) {
    makeKeyboard();
    keyboard_->clearText("c");
    EXPECT_FALSE(keyboard_->getGreyOverlay()->isVisible());
    type("art");
    enter();
    EXPECT_EQ(turns(), (std::vector<Entry>{{"cart", 6}}));
    EXPECT_EQ(keyboard_->getPlayedWords(), 1);
    EXPECT_EQ(soundsPlayed("sounds/GSpar_NewWordOverlay.mp3"), 1);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(keyboard_->getInputLine()->getStartingLetter(), "");
    EXPECT_FALSE(keyboard_->isTimerRunning());
    // The cover comes a moment after the word is accepted, so time has to pass before it is
    // checked.
    harness().advance(0.35f);
    EXPECT_TRUE(keyboard_->getGreyOverlay()->isVisible());
    // Between turns the keys are dead.
    tapKey("c");
    EXPECT_EQ(text(), "");
}

TEST_F(KeyboardKeys, NextTurnStartingInsideTheHandOverIsNotCovered) {
    makeKeyboard();
    keyboard_->clearText("c");
    type("at");
    enter();
    keyboard_->clearText("t");
    // Longer than the 0.35 s after which the previous test finds the cover up, so a cover left
    // over from the first turn would have appeared by now.
    harness().advance(0.5f);
    EXPECT_FALSE(keyboard_->getGreyOverlay()->isVisible());
    EXPECT_TRUE(keyboard_->isTimerRunning());
}

TEST_F(KeyboardKeys, BackspaceTapDeletesOneAndHoldingRepeatsAfterHalfASecond) {
    makeKeyboard();
    keyboard_->clearText("c");
    // Thirteen letters with the start letter, enough that the repeats below cannot empty the line.
    // The tap leaves 12, the first repeat 11.
    type("artsartsarts");
    const std::string typed = text();
    tapNode(keyboard_->getBackspace());
    EXPECT_EQ(text(), typed.substr(0, typed.size() - 1));

    engine::Sprite* backspace = keyboard_->getBackspace();
    const engine::Vec2 at = backspace->convertToWorldSpace(
        {backspace->getContentSize().width / 2, backspace->getContentSize().height / 2});
    harness().touchDown(at);
    EXPECT_TRUE(shows(backspace, VKeyboard::kBackspacePressedPicture));
    // Ten hold ticks make exactly half a second, which is not yet over it.
    harness().advance(0.5f + engine::testing::Harness::kFrame / 2);
    EXPECT_EQ(text().size(), typed.size() - 1) << "nothing repeats within half a second";
    harness().advance(VKeyboard::kBackspaceHoldInterval);
    EXPECT_EQ(text().size(), typed.size() - 2) << "the first tick past half a second deletes";
    harness().advance(0.2f);
    const std::size_t held = text().size();
    // Ten ticks to half a second make four in 0.2 s, so about 7 of the 13 letters should be left.
    // The limits accept 6 to 9, leaving room for how ticks fall on frames.
    EXPECT_LE(held, typed.size() - 4);
    EXPECT_GE(held, typed.size() - 7);
    harness().touchUp(at);
    EXPECT_EQ(text().size(), held - 1) << "letting go on the key deletes one more";
    EXPECT_TRUE(shows(backspace, VKeyboard::kBackspacePicture));
    // The count staying put shows that the repeat stopped with the release.
    harness().advance(0.5f);
    EXPECT_EQ(text().size(), held - 1);
}

TEST_F(KeyboardKeys, ExcludedKeyIsCoveredAndDoesNothing) {
    makeKeyboard();
    keyboard_->excludeLetters({"a", "t"});
    // The second call replaces the first list instead of adding to it, which is why "t" types
    // again at the end.
    keyboard_->excludeLetters({"a"});
    auto covers = harness().findAll([](const engine::Node* n) {
        auto* s = dynamic_cast<const engine::Sprite*>(n);
        return s && shows(s, "key_greyed.png");
    });
    ASSERT_EQ(covers.size(), 1u) << "the earlier list's covers are removed";
    EXPECT_EQ(covers[0]->getPosition(), keyboard_->getKey("a")->getPosition());

    keyboard_->clearText("c");
    tapKey("a");
    // An excluded key does not even bring in the start letter, so the text stays empty rather than
    // becoming "c".
    EXPECT_EQ(text(), "");
    EXPECT_EQ(count(VKeyboard::EVENT_WORD_TYPING), 0);
    EXPECT_EQ(soundsPlayed("sounds/GSpar_AddLetter.mp3"), 0);
    EXPECT_FALSE(keyboard_->getKeyPop()->isVisible());
    tapKey("t");
    EXPECT_EQ(text(), "ct");
}

TEST_F(KeyboardKeys, TypingNoticeComesAtMostOnceEveryTwoSeconds) {
    makeKeyboard();
    keyboard_->clearText("c");
    tapKey("a");
    tapKey("r");
    EXPECT_EQ(count(VKeyboard::EVENT_WORD_TYPING), 1);
    harness().advance(1.5f);
    tapKey("t");
    EXPECT_EQ(count(VKeyboard::EVENT_WORD_TYPING), 1);
    // About 2.1 s after the first notice but only 0.6 s after the "t". The notice comes, so a key
    // that was held back does not start the wait again.
    harness().advance(0.6f);
    tapKey("s");
    EXPECT_EQ(count(VKeyboard::EVENT_WORD_TYPING), 2);
}

TEST_F(KeyboardKeys, LetterThatWouldPassTheWidthIsRefused) {
    makeKeyboard();
    keyboard_->clearText("m");
    EditableLabel* line = keyboard_->getInputLine();
    // Wide letters until one is refused, then narrow ones until they are refused too.
    for (const std::string letter : {"m", "i"}) {
        std::size_t before = 0;
        int taps = 0;
        do {
            before = text().size();
            // The loop ends when a tap leaves the length unchanged, which is the refusal. The cap
            // of 60 taps keeps a line without a limit from looping for ever, and the check below
            // then fails.
            tapKey(letter);
        } while (text().size() != before && ++taps < 60);
        ASSERT_LT(taps, 60) << "the line never filled with " << letter;
        EXPECT_LE(line->getTextLabel()->getContentSize().width, line->getMaxWidth());
    }
    const std::size_t full = text().size();
    tapNode(keyboard_->getBackspace());
    EXPECT_EQ(text().size(), full - 1);
}

TEST_F(KeyboardKeys, TouchOnTheInputLineMovesTheCaret) {
    makeKeyboard();
    keyboard_->clearText("c");
    type("arts");
    EditableLabel* line = keyboard_->getInputLine();
    engine::Label* label = line->getTextLabel();
    // Just right of the second letter's centre: the caret goes after it.
    const engine::Rect letter = label->getLetterRect(1);
    const engine::Vec2 at = label->convertToWorldSpace(
        {letter.getMinX() + letter.size.width * 0.75f, letter.getMidY()});
    harness().tap(at);
    // The caret is given as the index of the letter it follows, so 1 puts the "h" between "a" and
    // "r".
    EXPECT_EQ(line->getCaret(), 1);
    tapKey("h");
    EXPECT_EQ(text(), "cahrts");
}

TEST_F(KeyboardKeys, TauntEmojisSendTheirCodeEveryTimeOnlyWhileThePanelIsUp) {
    Setup setup;
    setup.online = true;
    setup.emojiPack = 2;
    makeKeyboard(setup);
    ASSERT_TRUE(keyboard_->getTauntPanel()->isVisible());
    EXPECT_FALSE(keyboard_->getEnterKey()->isVisible());
    engine::Node* emoji = harness().findByName("23");
    ASSERT_NE(emoji, nullptr);
    // The same emoji three times over, to show that a repeat is sent again and not dropped as
    // unchanged.
    for (int i = 0; i < 3; ++i) tapNode(emoji);
    EXPECT_EQ(VKeyboard::s_EmojiData, "23");
    EXPECT_EQ(messages_, std::vector<std::string>(3, R"({"an":"emoji_used","emoji":"23"})"));
    int clicked = 0;
    for (const auto& e : busEvents()) clicked += e == events::EVENT_EMOJI_CLICKED ? 1 : 0;
    EXPECT_EQ(clicked, 3);

    keyboard_->clearText("c");
    EXPECT_FALSE(keyboard_->getTauntPanel()->isVisible());
    EXPECT_TRUE(keyboard_->getEnterKey()->isVisible());
    // The node still exists and is touched at the same place, but its panel is hidden, so the
    // count of messages stays at 3.
    tapNode(emoji);
    EXPECT_EQ(messages_.size(), 3u);
}

TEST_F(KeyboardKeys, DestroyingTheKeyboardEndsTheMatchsWordEngine) {
    makeKeyboard();
    // Makes sure there is an engine to end; without it the last check could pass with nothing
    // having happened.
    ASSERT_NE(WordHelper::s_WordHelper, nullptr);
    keyboard_->removeFromParent();
    keyboard_ = nullptr;
    // References held by the pool are given up only when it drains, so the keyboard may outlive
    // its removal from the scene until this line.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(WordHelper::s_WordHelper, nullptr);
}

}  // namespace
}  // namespace keyboardtest
