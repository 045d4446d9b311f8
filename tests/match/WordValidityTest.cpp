/*
 * Checks which code isWordValid returns for a word, using word lists and forbidden lists that each
 * test writes to disk. The engine is a singleton that reads those files, so they have to be in
 * place before init, and each table row gets a new instance so that rules and played words stay
 * within it. The first two tests run tables of rules against one list. The later ones cover stems
 * of forbidden words, the reach of the played words, and files that are missing, broken or not to
 * be opened for a given letter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/match/WordFixture.h"

namespace {

using wordtest::WordFixture;
using wordtest::Words;

// Takes the list by value, so the sort works on a copy and the caller's list keeps its order.
Words sorted(Words words) {
    std::sort(words.begin(), words.end());
    return words;
}

const Words kPlayerList =
    sorted({"c", "ca", "cab", "cabs", "can", "cane", "caned", "canes", "caning", "cart", "carts",
            "cat", "cats", "cow", "cowed", "cower", "cows", "crab", "cutter"});
// "cow" is also in the player's list and "crud" is not, so the two reach different codes:
// kForbidden for the first, kNotInDictionary for the second.
const Words kForbidden = {"cow", "crud"};

// One row of a table: rules runs on the loaded engine just before word is checked, and forComputer
// picks whose rules apply.
struct ValidityCase {
    const char* name;
    std::function<void(WordHelper&)> rules;
    std::string word;
    bool forComputer;
    int expected;
};

class WordValidityTest : public WordFixture {
protected:
    WordHelper* loadC() {
        // Both files are written before init, which would otherwise find no list to load. The
        // returned pointer holds until destroyInstance.
        writeList("c", kPlayerList);
        writeForbidden(kForbidden);
        WordHelper* words = WordHelper::getInstance();
        words->init("c", false, false);
        return words;
    }

    // Each case on an engine of its own, with its rules set and the list of c loaded.
    template <std::size_t N>
    void expectCodes(const ValidityCase (&cases)[N]) {
        for (const auto& test : cases) {
            WordHelper* words = loadC();
            test.rules(*words);
            EXPECT_EQ(words->isWordValid(test.word, test.forComputer), test.expected) << test.name;
            // Rules and played words go with the instance. If "cat" stayed played after its row,
            // the later rows on "cat" would no longer test their own rule.
            WordHelper::destroyInstance();
        }
    }
};

void noRules(WordHelper&) {}

TEST_F(WordValidityTest, CodesAndTheirPrecedence) {
    // A row that breaks two rules at once fixes the order of the checks: the expected code belongs
    // to the check that answers first.
    const ValidityCase cases[] = {
        {"valid", noRules, "cat", false, WordHelper::kValid},
        {"not in the list", noRules, "cxt", false, WordHelper::kNotInDictionary},
        {"another start letter", noRules, "dog", false, WordHelper::kNotInDictionary},
        {"forbidden dictionary word", noRules, "cow", false, WordHelper::kForbidden},
        {"forbidden through its stem", noRules, "cows", false, WordHelper::kForbidden},
        {"forbidden text outside the dictionary", noRules, "crud", false,
         WordHelper::kNotInDictionary},
        {"played", [](WordHelper& w) { w.addTypedWordInSession("cat"); }, "cat", false,
         WordHelper::kAlreadyPlayed},
        {"played before forbidden", [](WordHelper& w) { w.addTypedWordInSession("cow"); }, "cow",
         false, WordHelper::kAlreadyPlayed},
        {"too short before the look-up", [](WordHelper& w) { w.setRuleMinMax(3, -1); }, "cx", false,
         WordHelper::kTooShort},
        {"too short dictionary word", [](WordHelper& w) { w.setRuleMinMax(3, -1); }, "ca", false,
         WordHelper::kTooShort},
        {"too long before excluded",
         [](WordHelper& w) {
             // "caning" has six letters, over the maximum of 4, and also contains "n", so kTooLong
             // shows that the length is tested first.
             w.setRuleMinMax(-1, 4);
             w.setRuleExcludeLetter("n");
         },
         "caning", false, WordHelper::kTooLong},
        {"excluded before not-end",
         [](WordHelper& w) {
             // "cat" contains the excluded "a" and ends in the barred "t", and the exclusion has
             // to win.
             w.setRuleExcludeLetter("a");
             w.setRuleLetterNotEnds("t");
         },
         "cat", false, WordHelper::kExcludedText},
        {"not-end before ending",
         [](WordHelper& w) {
             w.setRuleLetterNotEnds("t");
             w.setRuleLetterStrictEnds("s");
         },
         "cat", false, WordHelper::kNotEndLetter},
        {"missing ending before the look-up", [](WordHelper& w) { w.setRuleLetterStrictEnds("s"); },
         "cxt", false, WordHelper::kMissingEnding},
        {"any one ending will do",
         [](WordHelper& w) {
             // "caned" does not end in "s" but does end in "ed". If every ending had to match,
             // this row would give kMissingEnding.
             w.setRuleLetterStrictEnds("s");
             w.setRuleLetterStrictEnds("ed");
         },
         "caned", false, WordHelper::kValid},
        {"player's limits do not bind the computer", [](WordHelper& w) { w.setRuleMinMax(5, 6); },
         "cat", true, WordHelper::kValid},
        {"computer's limits steer its choice only", [](WordHelper& w) { w.setRuleBotMinMax(5, 6); },
         "cat", true, WordHelper::kValid},
    };
    expectCodes(cases);
}

TEST_F(WordValidityTest, EachRule) {
    // The setters ending in Bot bind the computer's words and the others the player's. Rows that
    // set one side and ask for the other show that the two sets are kept apart.
    const ValidityCase cases[] = {
        {"excluded text as first letter", [](WordHelper& w) { w.setRuleExcludeLetter("c"); }, "cat",
         false, WordHelper::kExcludedText},
        {"excluded text of two letters", [](WordHelper& w) { w.setRuleExcludeLetter("at"); },
         "cats", false, WordHelper::kExcludedText},
        {"excluded text elsewhere", [](WordHelper& w) { w.setRuleExcludeLetter("at"); }, "cab",
         false, WordHelper::kValid},
        {"the empty text clears the player's exclusions",
         [](WordHelper& w) {
             // The order matters: "a" alone would exclude "cat", and the empty text set after it
             // removes that exclusion. The computer's setter treats an empty text differently, as
             // the next row shows.
             w.setRuleExcludeLetter("a");
             w.setRuleExcludeLetter("");
         },
         "cat", false, WordHelper::kValid},
        {"an empty excluded text fails every computer word",
         [](WordHelper& w) { w.setRuleExcludeLetterBot(""); }, "cat", true,
         WordHelper::kExcludedText},
        {"the computer's exclusions leave the player alone",
         [](WordHelper& w) { w.setRuleExcludeLetterBot("a"); }, "cat", false, WordHelper::kValid},
        {"the player's exclusions leave the computer alone",
         [](WordHelper& w) { w.setRuleExcludeLetter("a"); }, "cat", true, WordHelper::kValid},
        {"not-end letter", [](WordHelper& w) { w.setRuleLetterNotEndsBot("b"); }, "crab", true,
         WordHelper::kNotEndLetter},
        {"a not-end entry of two letters never matches",
         [](WordHelper& w) { w.setRuleLetterNotEnds("at"); }, "cat", false, WordHelper::kValid},
        {"the empty word passes not-end letters",
         [](WordHelper& w) { w.setRuleLetterNotEnds("t"); }, "", false,
         WordHelper::kNotInDictionary},
        {"ending of two letters", [](WordHelper& w) { w.setRuleLetterStrictEnds("ed"); }, "cane",
         false, WordHelper::kMissingEnding},
        {"a word shorter than the ending",
         [](WordHelper& w) { w.setRuleLetterStrictEndsBot("cats"); }, "cat", true,
         WordHelper::kMissingEnding},
        {"the whole word as ending", [](WordHelper& w) { w.setRuleLetterStrictEndsBot("cats"); },
         "cats", true, WordHelper::kValid},
        {"the empty ending matches every word",
         [](WordHelper& w) {
             // "cab" does not end in "q", so it passes through the empty ending alone, which any
             // text ends with.
             w.setRuleLetterStrictEnds("q");
             w.setRuleLetterStrictEnds("");
         },
         "cab", false, WordHelper::kValid},
        {"maximum length reached exactly", [](WordHelper& w) { w.setRuleMinMax(3, 4); }, "cart",
         false, WordHelper::kValid},
        {"minimum length reached exactly", [](WordHelper& w) { w.setRuleMinMax(3, 4); }, "cab",
         false, WordHelper::kValid},
    };
    expectCodes(cases);
}

TEST_F(WordValidityTest, StemsOfForbiddenWordsOneLevelDeep) {
    // No init follows: forbidden words are answered without the list of a letter being loaded.
    writeForbidden({"cow", "ab"});
    WordHelper* words = WordHelper::getInstance();
    // A word counts as forbidden when it is listed or when cutting one suffix gives a listed word.
    // "cowing" without "ing" is "cow", but "cowered" without "ed" is "cower", which is not listed
    // itself.
    const struct {
        const char* word;
        bool forbidden;
    } cases[] = {
        {"cow", true},
        {"cowing", true},
        {"cowers", true},
        {"cower", true},
        {"cowed", true},
        {"cowes", true},
        {"cowr", true},
        {"cows", true},
        {"cowx", false},
        {"cowy", false},
        {"co", false},
        // One level only: the stem of "cowings" is "cowing", tested exactly.
        {"cowings", false},
        {"cowered", false},
        // Three letters or fewer are tested exactly; "es" needs five letters, "ing" six.
        {"abs", false},
        {"abes", false},
        {"abing", false},
        {"aber", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(words->isBadWord(test.word, false), test.forbidden) << test.word;
    }
    // With true as the second argument the stem is not followed, so "cows" passes here although
    // the table above finds it forbidden with false.
    EXPECT_FALSE(words->isBadWord("cows", true));
}

TEST_F(WordValidityTest, MatchWordsLastOneMatch) {
    WordHelper* words = loadC();
    // One record of played words serves both sides: the word is refused to the player and to the
    // computer alike.
    words->addTypedWordInSession("cab");
    EXPECT_EQ(words->isWordValid("cab", false), WordHelper::kAlreadyPlayed);
    EXPECT_EQ(words->isWordValid("cab", true), WordHelper::kAlreadyPlayed);
    // The list files stay on disk, so the new engine needs only init to know "cab" again, this
    // time as not yet played.
    words = freshEngine();
    words->init("c", false, false);
    EXPECT_EQ(words->isWordValid("cab", false), WordHelper::kValid);
}

TEST_F(WordValidityTest, UnusableWordListsAreEmpty) {
    writeForbidden(kForbidden);
    const struct {
        const char* name;
        const char* content;  // nullptr: no file
    } cases[] = {
        {"missing", nullptr},
        {"not JSON", "[\"cab\", \"cat\""},
        {"not an array", "{\"cab\": 1}"},
        {"empty array", "[]"},
    };
    for (const auto& test : cases) {
        const std::string file = assets_ + "words/c.json";
        // Removing a file that does not exist is no error, so this also works when the previous
        // row left none. The nullptr row then runs without a file.
        std::filesystem::remove(file);
        if (test.content) wordtest::writeText(file, test.content);
        WordHelper* words = freshEngine();
        words->init("c", false, false);
        EXPECT_EQ(words->isWordValid("cab", false), WordHelper::kNotInDictionary) << test.name;
        // With no word to choose from, the computer's entry is the bare start letter.
        EXPECT_EQ(words->requestWordAI(), "c") << test.name;
        EXPECT_TRUE(words->getAutoSuggessions("ca", 3).empty()) << test.name;

        // The next letter loads as usual.
        writeList("d", {"dab", "dog"});
        // The same engine goes on here, so a failed load must leave nothing behind that would
        // block the next one.
        words->init("d", false, false);
        EXPECT_EQ(words->isWordValid("dog", false), WordHelper::kValid) << test.name;
    }
}

TEST_F(WordValidityTest, EntriesThatAreNotTextsAreSkipped) {
    // A usable text stands on each side of the other entries, so reading has to go on past the
    // number, the null, the object and the nested array to reach "cat".
    wordtest::writeText(assets_ + "words/c.json",
                        "[\"cab\", 5, null, {\"a\": 1}, [\"x\"], \"cat\"]");
    WordHelper* words = WordHelper::getInstance();
    words->init("c", false, false);
    EXPECT_TRUE(words->isExist("cab"));
    EXPECT_TRUE(words->isExist("cat"));
    // The number must be dropped, not turned into the text "5".
    EXPECT_FALSE(words->isExist("5"));
}

TEST_F(WordValidityTest, OnlyAKeyboardLetterNamesAWordList) {
    // Files that a letter taken from a query or a relayed word could otherwise reach.
    wordtest::writeText(assets_ + "evil.json", "[\"cat\"]");
    wordtest::writeText(assets_ + "words/C.json", "[\"cat\"]");
    wordtest::writeText(assets_ + "words/ca.json", "[\"cat\"]");
    WordHelper* words = WordHelper::getInstance();
    // Lists are read from words/<letter>.json, so "../evil" would lead to evil.json one folder up.
    // The files written above all contain "cat", which would show that one of them had been
    // opened.
    for (const char* letter : {"../evil", "C", "ca", "", "1", "/"}) {
        words->init(letter, false, false);
        EXPECT_FALSE(words->isExist("cat")) << letter;
        // The computer's entry is then an empty turn, never the outside text.
        EXPECT_EQ(words->requestWordAI(), "") << letter;
    }
}

TEST_F(WordValidityTest, UnusableForbiddenFileForbidsNothing) {
    writeList("c", kPlayerList);
    // The cast gives all three entries the same type, without which the loop could not deduce one.
    // They stand for no file, JSON that is cut off, and valid JSON that is not an array.
    for (const char* content : {static_cast<const char*>(nullptr), "[\"cow\"", "\"cow\""}) {
        std::filesystem::remove(assets_ + "words/badwords.json");
        if (content) wordtest::writeText(assets_ + "words/badwords.json", content);
        WordHelper* words = freshEngine();
        words->init("c", false, false);
        EXPECT_EQ(words->isWordValid("cow", false), WordHelper::kValid);
    }
}

}  // namespace
