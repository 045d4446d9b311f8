/*
 * Writes small word lists to files, has the word engine read them, and checks the words it gives
 * back. The computer tests set rules, call init for a letter and then requestWordAI, turn after
 * turn, until the bare letter says that no candidate is left. The suggestion tests start the same
 * engine on the player's list and compare getAutoSuggessions with an exact, ordered answer. Rules
 * and session words live in one shared engine, so the table-driven tests take a fresh one for each
 * case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "tests/match/WordFixture.h"

namespace {

using wordtest::WordFixture;
using wordtest::Words;

// One word of every length from 1 to 12, two forbidden ones among them.
const Words kComputerList = {"c",         "ca",         "cab",      "cabs",      "cabin",
                             "cabins",    "cabinet",    "cabinets", "cabriolet", "cabriolets",
                             "cacophony", "calculator", "cow",      "cows"};

class ComputerWordTest : public WordFixture {
protected:
    void SetUp() override {
        WordFixture::SetUp();
        Words list = kComputerList;
        // The table is not in alphabetical order, for it has cabs before cabin, so a copy is
        // sorted before it is written as the computer's list.
        std::sort(list.begin(), list.end());
        writeList("bot_c", list);
        writeForbidden({"cow"});
    }
};

struct ComputerCase {
    const char* name;
    std::function<void(WordHelper&)> rules;
    // Judges by the case's rules alone. Forbidden words are left to isBadWord, so a predicate may
    // accept cow although the computer must not play it.
    std::function<bool(const std::string&)> allowed;
    // The minimum is drawn from 2 to 5 at each turn.
    bool drawnMinimum = false;
};

// Plays each case until the bare letter comes, then compares the words played with those the rules
// allow. With limits of 3 to 5, the list leaves cab, cabs and cabin once the forbidden words are
// out: three turns give these in some order and the fourth gives c.
TEST_F(ComputerWordTest, PlaysEveryAllowedWordOnceThenTheBareLetter) {
    const auto length = [](std::size_t low, std::size_t high) {
        // The limits are captured by copy because the returned predicate outlives this call and
        // its parameters.
        return [=](const std::string& w) { return w.size() >= low && w.size() <= high; };
    };
    const ComputerCase cases[] = {
        {"length limits", [](WordHelper& w) { w.setRuleBotMinMax(3, 5); }, length(3, 5)},
        {"no limits: 2 to 10 letters", [](WordHelper&) {}, length(2, 10), true},
        {"excluded letter",
         [](WordHelper& w) {
             w.setRuleBotMinMax(2, 10);
             w.setRuleExcludeLetterBot("i");
         },
         [](const std::string& w) {
             return w.size() >= 2 && w.size() <= 10 && w.find('i') == w.npos;
         }},
        {"required ending",
         [](WordHelper& w) {
             w.setRuleBotMinMax(2, 10);
             w.setRuleLetterStrictEndsBot("s");
         },
         [](const std::string& w) { return w.size() >= 2 && w.size() <= 10 && w.ends_with("s"); }},
        {"not-end letter",
         [](WordHelper& w) {
             // The longest word in the list has 10 letters, so a maximum of 12 cuts nothing off
             // and the predicate below needs no upper limit.
             w.setRuleBotMinMax(2, 12);
             w.setRuleLetterNotEndsBot("s");
         },
         [](const std::string& w) { return w.size() >= 2 && !w.ends_with("s"); }},
        {"every word excluded", [](WordHelper& w) { w.setRuleExcludeLetterBot(""); },
         [](const std::string&) { return false; }},
        {"no word that long", [](WordHelper& w) { w.setRuleBotMinMax(13, 20); },
         [](const std::string&) { return false; }},
    };
    for (const auto& test : cases) {
        WordHelper* words = freshEngine();
        test.rules(*words);
        std::set<std::string> played;
        // The bound makes an engine that keeps repeating words fail the test instead of hanging
        // it; the list has far fewer than 100 words.
        for (int turn = 0; turn < 100; ++turn) {
            words->init("c", true, false);
            const std::string word = words->requestWordAI();
            if (word == "c") break;
            EXPECT_TRUE(test.allowed(word)) << test.name << ": " << word;
            EXPECT_FALSE(words->isBadWord(word, false)) << test.name << ": " << word;
            EXPECT_TRUE(played.insert(word).second) << test.name << ": repeated " << word;
            // Repeats are judged by the words of the session, so each played word is put there
            // before the next draw.
            words->addTypedWordInSession(word);
        }
        // Every allowed word is played before the bare letter comes, except that a minimum drawn
        // from 2 to 5 may leave words shorter than 5 letters with no candidate for one turn.
        std::set<std::string> expected;
        // Words played against the rules were caught in the loop above. This is the other
        // direction: allowed words that never came.
        for (const auto& word : kComputerList) {
            if (test.allowed(word) && !words->isBadWord(word, false)) expected.insert(word);
        }
        std::set<std::string> missed;
        std::set_difference(expected.begin(), expected.end(), played.begin(), played.end(),
                            std::inserter(missed, missed.end()));
        for (const auto& word : missed) {
            // A drawn minimum is never above 5, so words of 5 letters or more have no excuse. If 5
            // is drawn while only ca and cabs are left, the turn gives c, the loop ends and both
            // are rightly missed.
            EXPECT_TRUE(test.drawnMinimum && word.size() < 5)
                << test.name << ": never played " << word;
        }
    }
}

TEST_F(ComputerWordTest, HardModeDrawsFromThePlayersList) {
    // cat is not in the computer's list, so the answer shows which list was read.
    writeList("c", {"cat"});
    WordHelper* words = WordHelper::getInstance();
    // Limits of 3 to 3 leave one candidate in either list, cat or cab, since cow is forbidden. The
    // draw then has one possible result. The limits must also outlast the second init.
    words->setRuleBotMinMax(3, 3);
    words->init("c", true, true);
    EXPECT_EQ(words->requestWordAI(), "cat");
    words->init("c", true, false);
    EXPECT_EQ(words->requestWordAI(), "cab");
}

TEST_F(ComputerWordTest, RepeatsAreJudgedAgainstBothSides) {
    WordHelper* words = WordHelper::getInstance();
    // cab is the one word of three letters the computer may play, so once the player has used it
    // nothing but the bare letter is left.
    words->setRuleBotMinMax(3, 3);
    words->init("c", true, false);
    words->addTypedWordInSession("cab");  // the player's word
    EXPECT_EQ(words->requestWordAI(), "c");
}

// A list that gives nothing, or only part of itself, is said once per match, however often the
// computer loads it; what it still holds plays.
TEST_F(ComputerWordTest, AListThatGivesLessThanItShouldIsSaidOnce) {
    struct Case {
        std::string name;
        std::string file;  // the list's text; none: no file
        std::string said;
        std::string plays;
    };
    // In the last case dot is the one good entry. The other five fail: dog! has a sign, cat
    // another first letter, the fourth accented letters, 7 is no string and DOT is in capitals.
    const Case cases[] = {
        {"missing", "", "words/bot_d.json is missing", "d"},
        {"empty", "[]", "words/bot_d.json holds no words", "d"},
        {"no array", R"({"d": "dot"})", "words/bot_d.json is not a JSON array", "d"},
        {"broken", R"(["dot")", "words/bot_d.json is not valid JSON", "d"},
        {"bad entries", R"(["dot", "dog!", "cat", "d\u00e9j\u00e0", 7, "DOT"])",
         "words/bot_d.json: 5 entries are not words of a to z beginning with its letter", "dot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before; removing a file that is not there is no error.
        std::filesystem::remove(assets_ + "words/bot_d.json");
        if (!c.file.empty()) wordtest::writeText(assets_ + "words/bot_d.json", c.file);
        WordHelper* words = freshEngine();
        words->setRuleBotMinMax(3, 4);
        testing::internal::CaptureStderr();
        // Three turns load the list three times, which gives a repeated message its chance. No
        // word is added to the session, so dot stays playable on every turn.
        for (int turn = 0; turn < 3; ++turn) {
            words->init("d", true, false);
            EXPECT_EQ(words->requestWordAI(), c.plays);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        const auto first = log.find(c.said);
        EXPECT_NE(first, std::string::npos) << log;
        // Looks for the file's name and not the whole message, so a second complaint in other
        // words fails too.
        EXPECT_EQ(log.find("bot_d.json", first + c.said.size()), std::string::npos) << log;
    }
}

const Words kSuggestionList = {"c",      "ca",      "cab",  "cabin", "cabins", "cable", "cabled",
                               "cables", "cabling", "cabs", "cad",   "cads",   "cafe",  "cafeteria",
                               "cat",    "cats",    "co",   "cod",   "cods"};

struct SuggestionCase {
    const char* name;
    std::function<void(WordHelper&)> setup;
    std::string prefix;
    int n;
    Words expected;  // in order
};

using SuggestionsTest = WordFixture;

TEST_F(SuggestionsTest, ContinueThePrefixShortestFirst) {
    writeList("c", kSuggestionList);
    writeForbidden({"cabin"});  // and, through its stem, "cabins"
    // Cases without a setup still need something to call, as calling an empty std::function
    // throws.
    const auto none = [](WordHelper&) {};
    // The expected answers hold the first n + 1 fitting words in list order, put shortest first
    // afterwards. For ca and 3 these are cab, cable, cabled and cables; cabs comes later in the
    // list and appears once n is 4. cabling adds five letters to ca and is passed over, but adds
    // four to cab and counts there.
    const SuggestionCase cases[] = {
        {"n + 1 words, one to four letters more, no forbidden one",
         none,
         "ca",
         3,
         {"cab", "cable", "cabled", "cables"}},
        {"one more for a larger n", none, "ca", 4, {"cab", "cabs", "cable", "cabled", "cables"}},
        {"one word for n of 0", none, "ca", 0, {"cab"}},
        {"one word for a negative n", none, "ca", -2, {"cab"}},
        {"played words left out",
         [](WordHelper& w) { w.addTypedWordInSession("cab"); },
         "ca",
         1,
         {"cable", "cabled"}},
        {"the player's rules apply",
         [](WordHelper& w) { w.setRuleExcludeLetter("e"); },
         "ca",
         3,
         {"cab", "cad", "cabs", "cads"}},
        {"the walk ends with the prefix's run",
         none,
         "cab",
         10,
         {"cabs", "cable", "cabled", "cables", "cabling"}},
        {"words before the run do not end the walk", none, "cat", 3, {"cats"}},
        {"one letter: words of 2 to 5 letters", none, "c", 3, {"ca", "cab", "cabs", "cable"}},
        {"nothing continues the prefix", none, "cx", 3, {}},
    };
    for (const auto& test : cases) {
        WordHelper* words = freshEngine();
        words->init("c", false, false);
        test.setup(*words);
        EXPECT_EQ(words->getAutoSuggessions(test.prefix, test.n), test.expected) << test.name;
    }
}

}  // namespace
