// The suggestion strip through real touches: what it shows and where, the one hint a turn pays,
// running out of hints, picking a suggestion, and the first-run tutorial.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/VLabel.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/Plist.h"
#include "tests/match/KeyboardFixture.h"

namespace keyboardtest {
namespace {

class AutoComplete : public KeyboardFixture {
protected:
    // What the strip displays: words[i] stands at xs[i], and marked holds those of the words that
    // carry the new-word sign.
    struct Shown {
        std::vector<std::string> words;
        std::vector<float> xs;
        int dividers = 0;
        std::vector<std::string> marked;
    };

    Shown shown() const {
        Shown out;
        engine::Sprite* strip = keyboard_->getSuggestionStrip();
        std::vector<float> markXs;
        for (engine::Node* child : strip->getChildren()) {
            if (auto* label = dynamic_cast<VLabel*>(child)) {
                out.words.push_back(label->getString());
                out.xs.push_back(label->getPositionX());
            } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                if (shows(sprite, "suggestion-divider.png")) ++out.dividers;
                if (shows(sprite, "new-word-indicator.png"))
                    markXs.push_back(child->getPositionX());
            }
        }
        // A mark is a sprite without a word of its own, so it is matched to the label at exactly
        // the same x. This waits until all children are seen, because a mark may come before its
        // label.
        for (std::size_t i = 0; i < out.words.size(); ++i) {
            if (std::count(markXs.begin(), markXs.end(), out.xs[i])) {
                out.marked.push_back(out.words[i]);
            }
        }
        return out;
    }

    // The place that reacts to touch is a child of the strip named after its word, separate from
    // the label that shows it.
    engine::Node* area(const std::string& word) const {
        return keyboard_->getSuggestionStrip()->getChildByName(word);
    }
    void openStrip() { tapNode(keyboard_->getAutoCompleteButton()); }
    // Reads the saved number, while getHints() gives the keyboard's own. Comparing both shows that
    // a spent hint is stored at once.
    int storedHints() const {
        return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_FREE_HINTS)
            .asInt();
    }
    // Replaces the tutorial's word file, and is called before makeKeyboard so that the new
    // keyboard finds these words.
    void writeTutorialWords(const engine::ValueMap& words) {
        wordtest::writeText(words_ + VKeyboard::kTutorialSuggestionsFile,
                            engine::valueMapToPlistXml(words));
    }
    // The player's first match up to its second turn, the first word scored.
    void playFirstWord() {
        // clearText leaves the start letter in the line, so typing "at" makes "cat".
        keyboard_->clearText("c");
        type("at");
        enter();
        harness().advance(0.35f);
        keyboard_->clearText("c");
    }
};

struct PlacesCase {
    const char* name;
    std::vector<std::string> list;
    std::string typed;  // into the line that starts with "p"
    std::vector<std::string> words;
    // Describes the layout and not the number of words: a single suggestion still gets the strip
    // with two places.
    bool threePlaces;
};

class StripPlaces : public AutoComplete, public ::testing::WithParamInterface<PlacesCase> {};

TEST_P(StripPlaces, StripShowsTwoOrThreePlacesOfTheLongestSuggestions) {
    const PlacesCase& c = GetParam();
    writeList("p", c.list);
    makeKeyboard();
    keyboard_->clearText("p");
    type(c.typed);
    openStrip();
    ASSERT_TRUE(keyboard_->isStripOpen());
    const Shown s = shown();
    EXPECT_EQ(s.words, c.words);
    const std::vector<float> xs =
        c.threePlaces ? std::vector<float>{170, 420, 670} : std::vector<float>{220, 620};
    // Fewer words than places fill the strip from the left, so the single word of the third row
    // stands at 220.
    EXPECT_EQ(s.xs, std::vector<float>(xs.begin(), xs.begin() + s.words.size()));
    EXPECT_EQ(s.dividers, c.threePlaces ? 2 : 1);
    // The open strip takes the place of its button.
    EXPECT_FALSE(keyboard_->getAutoCompleteButton()->isVisible());
}

// The line already holds "p", so typing "p" makes "pp", which no listed word continues, and the
// words for "p" are offered. In the first row "pits" is the longest, and of the three-letter words
// the later two are kept. In the last row the longest has eight letters, which leaves room for
// only two places.
const PlacesCase kPlacesCases[] = {
    {"four short: the three longest",
     {"pat", "pen", "pin", "pits"},
     "p",
     {"pen", "pin", "pits"},
     true},
    {"two", {"pat", "pats"}, "p", {"pat", "pats"}, false},
    {"one", {"pat"}, "a", {"pat"}, false},
    {"longest over seven letters: the two longest",
     {"prefix", "prefixed", "prefixes"},
     "refi",
     {"prefixed", "prefixes"},
     false},
};

INSTANTIATE_TEST_SUITE_P(Lists, StripPlaces, ::testing::ValuesIn(kPlacesCases));

TEST_F(AutoComplete, InputWithoutContinuationsOffersThoseOfItsLongestPrefix) {
    makeKeyboard();
    keyboard_->clearText("c");
    // The line reads "cax", which no word continues, so the query goes back to "ca".
    type("ax");
    ASSERT_TRUE(keyboard_->querySuggestions(3));
    for (const auto& word : keyboard_->getSuggestions()) EXPECT_EQ(word.substr(0, 2), "ca");
}

TEST_F(AutoComplete, OneHintPaysForTheStripHoweverOftenItRefreshesInATurn) {
    makeKeyboard();
    keyboard_->clearText("c");
    type("a");
    EXPECT_TRUE(shows(keyboard_->getAutoCompleteButton(), VKeyboard::kAutoCompleteOn));
    openStrip();
    // The turn starts with three hints, and opening the strip takes one.
    EXPECT_EQ(keyboard_->getHints(), 2);
    EXPECT_EQ(storedHints(), 2);
    EXPECT_EQ(soundsPlayed("sounds/GSpar_OpenAutoComplete.mp3"), 1);
    const auto before = shown().words;

    // Typing and deleting change the suggestions several times within this turn, yet the number of
    // hints must stay at 2.
    type("rt");
    EXPECT_NE(shown().words, before) << "the strip follows the typing";
    tapNode(keyboard_->getBackspace());
    type("s");
    EXPECT_EQ(keyboard_->getHints(), 2);
    EXPECT_EQ(storedHints(), 2);

    enter();  // "carts"
    // Entering the word ends the turn, which closes the strip and brings back the button with the
    // hints that are left.
    EXPECT_FALSE(keyboard_->isStripOpen());
    EXPECT_FALSE(keyboard_->getSuggestionStrip()->isVisible());
    EXPECT_TRUE(keyboard_->getAutoCompleteButton()->isVisible());
    EXPECT_EQ(keyboard_->getHintCountLabel()->getString(), "2");

    harness().advance(0.35f);
    keyboard_->clearText("c");
    type("a");
    openStrip();
    EXPECT_EQ(keyboard_->getHints(), 1) << "the next turn pays again";
}

// The parameter says whether the match is online, because the button ends up differently in the
// two kinds of match.
class LastHint : public AutoComplete, public ::testing::WithParamInterface<bool> {};

TEST_P(LastHint, StopsTheRefreshAndLeavesTheButtonDead) {
    const bool online = GetParam();
    Setup setup;
    setup.hints = 1;
    setup.online = online;
    makeKeyboard(setup);
    keyboard_->clearText("c");
    type("a");
    openStrip();
    EXPECT_EQ(keyboard_->getHints(), 0);
    const auto opened = shown().words;
    type("rt");
    // The strip stays open with the words it was opened with. Although this turn is already paid
    // for, following the typing needs at least one hint in hand.
    EXPECT_EQ(shown().words, opened) << "no refresh without a hint";

    enter();
    harness().advance(0.35f);
    keyboard_->clearText("c");
    type("a");
    engine::Sprite* button = keyboard_->getAutoCompleteButton();
    // Without hints an online match hides the button, while a single-player match keeps it on
    // screen with a different picture.
    EXPECT_EQ(button->isVisible(), !online);
    // At zero the label is emptied and does not show "0".
    EXPECT_EQ(keyboard_->getHintCountLabel()->getString(), "");
    if (!online) {
        EXPECT_TRUE(shows(button, VKeyboard::kAutoCompleteNoHints));
        // Tapping the button without hints must open nothing, and the stored number must not fall
        // below zero.
        openStrip();
        EXPECT_FALSE(keyboard_->getSuggestionStrip()->isVisible());
    }
    EXPECT_EQ(storedHints(), 0);
}

INSTANTIATE_TEST_SUITE_P(Matches, LastHint, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Online" : "SinglePlayer"; });

TEST_F(AutoComplete, NothingToSuggestKeepsTheStripClosedAndTheHint) {
    makeKeyboard();
    keyboard_->clearText("x");
    // No word continues "xq" or even "x", so there is no shorter prefix to go back to.
    type("q");
    openStrip();
    EXPECT_FALSE(keyboard_->isStripOpen());
    EXPECT_FALSE(keyboard_->getSuggestionStrip()->isVisible());
    // The hint is taken only when there is something to show, so a tap in vain costs nothing.
    EXPECT_EQ(keyboard_->getHints(), 3);
}

TEST_F(AutoComplete, PickingASuggestionPlaysItAndMarksTheNewOnes) {
    // Words listed in this file get no mark, so "cart" must appear plain while "cars", which is
    // not listed, is marked as new.
    wordtest::writeText(harness().writablePath() + VGame::kNewWordsFile,
                        wordtest::jsonArray({"cart"}));
    makeKeyboard();
    keyboard_->clearText("c");
    type("ar");
    openStrip();
    const Shown s = shown();
    // Both words must really be on the strip. Otherwise the count of zero marks for "cart" would
    // prove nothing.
    ASSERT_NE(std::find(s.words.begin(), s.words.end(), "cart"), s.words.end());
    ASSERT_NE(std::find(s.words.begin(), s.words.end(), "cars"), s.words.end());
    EXPECT_EQ(std::count(s.marked.begin(), s.marked.end(), "cart"), 0);
    EXPECT_EQ(std::count(s.marked.begin(), s.marked.end(), "cars"), 1);

    // One tap on a suggestion plays the word, with no need for the enter key.
    tapNode(area("cars"));
    EXPECT_EQ(turns(), (std::vector<Entry>{{"cars", 6}}));
    EXPECT_EQ(keyboard_->getPlayedWords(), 1);
    EXPECT_EQ(soundsPlayed("sounds/GSpar_UseAutoComplete.mp3"), 1);
    const auto posted = busEvents();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), events::EVENT_TRACK_HINT_USED), 1);
    const auto tracked = trackedEvents();
    // A pick is tracked under two names, one general and one for the mode being played, each
    // exactly once.
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "AutoComplete Used"), 1);
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "AutoComplete Used - Story Mode"), 1);
    EXPECT_FALSE(keyboard_->isStripOpen());
}

TEST_F(AutoComplete, FirstRunTutorialRunsOnceAndCompletesItsMode) {
    Setup setup;
    setup.tutorialPending = true;
    makeKeyboard(setup);
    ASSERT_TRUE(keyboard_->isTutorialPending());
    // Before the first scored word nothing is offered.
    keyboard_->clearText("c");
    type("a");
    EXPECT_FALSE(shows(keyboard_->getAutoCompleteButton(), VKeyboard::kAutoCompleteOn));
    type("t");
    enter();
    harness().advance(0.35f);

    keyboard_->clearText("c");
    type("a");
    ASSERT_TRUE(keyboard_->isTutorialActive());
    // Starting the tutorial uses up the keyboard's pending state and stops the timer, so the
    // player loses no time while reading.
    EXPECT_FALSE(keyboard_->isTutorialPending());
    EXPECT_FALSE(keyboard_->isTimerRunning());
    EXPECT_NE(keyboard_->getTutorialOverlay(), nullptr);
    // The label starts from "0" and has reached the real number of hints 0.3 seconds later.
    EXPECT_EQ(keyboard_->getHintCountLabel()->getString(), "0");
    harness().advance(0.3f);
    EXPECT_EQ(keyboard_->getHintCountLabel()->getString(), "3");

    // Only the button reacts.
    tapKey("r");
    tapNode(keyboard_->getBackspace());
    enter();
    // The letter, the backspace and the enter key all had no effect: the line is unchanged and no
    // second turn was added.
    EXPECT_EQ(text(), "ca");
    EXPECT_EQ(turns().size(), 1u);

    openStrip();
    EXPECT_EQ(shown().words, (std::vector<std::string>{"cat", "cake", "car"}));
    // The tutorial's strip costs a hint like any other.
    EXPECT_EQ(keyboard_->getHints(), 2);
    tapNode(area("cake"));
    EXPECT_FALSE(keyboard_->isTutorialActive());
    EXPECT_EQ(keyboard_->getTutorialOverlay(), nullptr);
    EXPECT_EQ(turns().back(), (Entry{"cake", 6}));
    // Picking a word is what completes the tutorial, and the game itself records that, so it holds
    // beyond this keyboard.
    EXPECT_FALSE(VGame::getInstance()->pendingTutorial(TUTORIAL_SP_1));
    const auto tracked = trackedEvents();
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "Tutorial Completed"), 1);
    EXPECT_EQ(host_.callsTo("trackEventDDNA").size(), 1u);
    EXPECT_EQ(host_.callsTo("trackFirebaseEvent").size(), 1u);

    // Later turns of the match, and the next match, have no tutorial.
    harness().advance(0.35f);
    keyboard_->clearText("c");
    type("a");
    EXPECT_FALSE(keyboard_->isTutorialActive());
    // A second keyboard in the same game stands for the next match, and it must find the tutorial
    // already done.
    auto* next = VKeyboard::createKeyboard(nullptr, "", false);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isTutorialPending());
}

TEST_F(AutoComplete, TutorialNeedsMoreThanOneHint) {
    Setup setup;
    setup.tutorialPending = true;
    // With a single hint, opening the strip would leave the player with none, so the tutorial does
    // not start and stays pending.
    setup.hints = 1;
    makeKeyboard(setup);
    playFirstWord();
    type("a");
    EXPECT_FALSE(keyboard_->isTutorialActive());
    EXPECT_TRUE(keyboard_->isTutorialPending());
}

TEST_F(AutoComplete, TutorialWithoutItsWordsFallsBackOnTheDictionary) {
    engine::ValueMap words;
    // The only entry is for "a", while the line will read "ca", so the tutorial has no words of
    // its own to offer.
    words["a"] = engine::ValueVector{engine::Value("ant")};
    writeTutorialWords(words);
    Setup setup;
    setup.tutorialPending = true;
    makeKeyboard(setup);
    playFirstWord();
    type("a");
    openStrip();
    ASSERT_TRUE(keyboard_->isStripOpen()) << "the dictionary's continuations stand in";
    for (const auto& word : shown().words) EXPECT_EQ(word.substr(0, 2), "ca");
}

// The tutorial's words are the same for every match; a word the match's rule bans would be played
// as it stands and could leave a start letter nobody may type.
TEST_F(AutoComplete, TutorialOffersOnlyTheWordsTheRuleAllows) {
    // Banning "k" rules out "cake", which the tutorial offers for "ca" when no rule is set.
    WordHelper::getInstance()->setRuleExcludeLetter("k");
    Setup setup;
    setup.tutorialPending = true;
    makeKeyboard(setup);
    playFirstWord();
    type("a");
    ASSERT_TRUE(keyboard_->isTutorialActive());
    openStrip();
    const std::vector<std::string> words = shown().words;
    // The loop below would also pass on an empty strip, so there must be words left to check.
    EXPECT_FALSE(words.empty());
    for (const auto& word : words) EXPECT_EQ(word.find('k'), std::string::npos) << word;
}

TEST_F(AutoComplete, TutorialWithNeitherItsWordsNorAListEndsUnfinished) {
    engine::ValueMap words;
    words["a"] = engine::ValueVector{engine::Value("ant")};
    writeTutorialWords(words);
    Setup setup;
    setup.tutorialPending = true;
    makeKeyboard(setup);
    keyboard_->clearText("c");
    type("at");
    enter();
    harness().advance(0.35f);
    // "xq" has neither tutorial words nor continuations in the dictionary, so both sources come up
    // empty.
    keyboard_->clearText("x");
    type("q");
    // The tutorial starts all the same, because the lack of words shows only when the strip is
    // opened.
    ASSERT_TRUE(keyboard_->isTutorialActive());
    openStrip();
    EXPECT_FALSE(keyboard_->isTutorialActive());
    // Ending without a strip gives everything back: no hint is spent, the timer runs again, and
    // the game still has the tutorial pending for another time.
    EXPECT_EQ(keyboard_->getHints(), 3);
    EXPECT_TRUE(keyboard_->isTimerRunning());
    EXPECT_TRUE(VGame::getInstance()->pendingTutorial(TUTORIAL_SP_1));
    // The keyboard was blocked during the tutorial, so a key that works again shows that the block
    // is gone.
    tapKey("u");
    EXPECT_EQ(text(), "xqu");
}

}  // namespace
}  // namespace keyboardtest
