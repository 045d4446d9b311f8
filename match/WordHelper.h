// WordHelper: the word engine. It holds the dictionary of one starting letter at a time (loaded on
// demand from "words/<letter>.json" or the computer's "words/bot_<letter>.json"), the forbidden
// words, the rules of the match for both sides and the words already played in it; it checks
// words, chooses the computer's words, finds auto-complete suggestions, scores every entry and
// keeps the player's list of words ever played ("new_words.json" in the writable folder).
//
// Promises:
// - Bad data never stops a match: a missing or malformed word list is an empty list, a missing or
//   malformed forbidden-word file forbids nothing, elements that are not strings are skipped, a
//   word list's entries that are not words of a to z beginning with its letter are skipped (so
//   the computer never plays a word the chain cannot go on from), and a letter that is not one
//   of a to z loads no file at all (and leaves no loaded letter, so the computer's fallback entry
//   is then the empty text, an empty turn). Each damaged, missing or empty list is logged once
//   per instance.
// - The player's word history is never lost: "new_words.json" is replaced atomically, and a file
//   that exists but cannot be read is moved aside to its next numbered copy (FileUtils::moveAside)
//   before the first save writes a new one (kept as it is when it cannot be moved). A failed save
//   uploads nothing and counts nothing, so the next save can still do both.
// - Every draw terminates: a candidate that fails the checks is dropped, never drawn again.
// - Rules and match words accumulate for the life of the instance, which is one match.
// - Look-ups are fast enough for the computer to check its whole list within a frame: a sorted
//   list (every shipped one) is searched by binary search inside the run of words that share the
//   word's second and third letters, found in a table built in one pass at each load; a list out
//   of order is searched through the sampled second-letter index, as the lists' order cannot be
//   relied on there. The forbidden words are searched among those of the word's own length, and
//   not at all when none of them begins with the word's first two letters.
//
// Thread rules: main thread only; one instance at a time (getInstance / destroyInstance).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class WordHelper {
public:
    // isWordValid's results, checkRules' in the second group.
    static constexpr int kValid = 1;
    static constexpr int kNotInDictionary = 0;
    static constexpr int kForbidden = -1;
    static constexpr int kAlreadyPlayed = -2;
    static constexpr int kTooShort = -11;
    static constexpr int kTooLong = -12;
    static constexpr int kExcludedText = -13;
    static constexpr int kNotEndLetter = -14;
    static constexpr int kMissingEnding = -15;
    static constexpr int kRulesPassed = 0;

    static constexpr int kNoLimit = -1;
    static constexpr int kSampleCount = 100;
    // Runs of a sorted list keyed by the second and third letters, each "none" or a to z.
    static constexpr std::size_t kLetterSlots = 27;
    static constexpr std::size_t kRunCount = kLetterSlots * kLetterSlots;

    // One letter a to z: the start letters the keyboard can type and the word lists are named by.
    static bool isListLetter(const std::string& letter);

    static WordHelper* s_WordHelper;
    static WordHelper* getInstance();
    static void destroyInstance();

    WordHelper(const WordHelper&) = delete;
    WordHelper& operator=(const WordHelper&) = delete;
    virtual ~WordHelper() = default;

    void init(const std::string& letter, bool forComputer, bool hardMode);

    int isWordValid(const std::string& word, bool forComputer) const;
    int checkRules(const std::string& word, bool forComputer) const;
    bool isExist(const std::string& word) const;
    bool isBadWord(const std::string& word, bool stemOnly) const;
    void addTypedWordInSession(const std::string& word);

    void setRuleMinMax(int min, int max);
    void setRuleBotMinMax(int min, int max);
    // A non-empty text is added; the empty text clears the player's list.
    void setRuleExcludeLetter(const std::string& text);
    void setRuleExcludeLetterBot(const std::string& text);
    void setRuleLetterNotEnds(const std::string& text);
    void setRuleLetterNotEndsBot(const std::string& text);
    void setRuleLetterStrictEnds(const std::string& text);
    void setRuleLetterStrictEndsBot(const std::string& text);

    // A valid word of the loaded list within the computer's length limits, or the loaded letter
    // alone when there is none.
    std::string requestWordAI();
    // At most n + 1 valid words of t + 1 to t + 4 letters that begin with the prefix (t letters),
    // shortest first.
    std::vector<std::string> getAutoSuggessions(const std::string& prefix, int n) const;
    // A word of fewer than two letters scores 0; a first-ever word of the player scores 2 more
    // and is recorded (event, milestone, challenge progress).
    int calculatePoints(const std::string& word, bool isPlayer);
    bool isWordTypedEver(const std::string& word) const;
    void saveTypedWords();
    // Takes the player's list again from "new_words.json" (after the online services replaced
    // it), keeping the words of this match that are not saved yet.
    void reloadNewWords();
    void trackEventNewWordsMilestone(int size) const;

private:
    struct Range {
        std::size_t begin;
        std::size_t end;
    };

    WordHelper();

    void loadForbiddenWords();
    void loadNewWords();
    // The run of the letter list that holds every word with this second character, found through
    // the samples; the whole list when no sample carries it.
    Range secondLetterRange(char second) const;
    // A sorted list's run of words whose second and third characters are the word's; empty when
    // either is no letter a to z (no word of the list holds one).
    Range runOf(const std::string& word) const;
    void buildRuns();
    // isWordValid for a word taken from the letter list.
    int isListWordValid(const std::string& word, bool forComputer) const;
    Range forbiddenRange(std::size_t length) const;
    bool moveUnreadableNewWordsAside();
    // Logs, once per file, why a word list gave nothing or how many of its entries were skipped.
    void reportList(const std::string& name, const std::string& problem, std::size_t badEntries);

    std::vector<std::string> newWords_;
    std::vector<std::string> forbiddenWords_;
    std::vector<std::string> letterList_;
    std::vector<std::string> sampleLetters_;
    std::vector<std::string> matchWords_;
    std::vector<std::string> excludeTexts_;
    std::vector<std::string> excludeTextsBot_;
    std::vector<std::string> notEndLetters_;
    std::vector<std::string> notEndLettersBot_;
    std::vector<std::string> endings_;
    std::vector<std::string> endingsBot_;
    std::vector<std::size_t> samplePositions_;
    // With a sorted letter list: where the run of each key of runOf begins; entry kRunCount is
    // the end of the list.
    bool listSorted_ = false;
    std::array<std::uint32_t, kRunCount + 1> runStarts_{};
    // Forbidden words by length: those of length L stand from forbiddenLengthStarts_[L] up to
    // forbiddenLengthStarts_[L + 1].
    std::vector<std::size_t> forbiddenLengthStarts_;
    // The first two bytes of every forbidden word of two or more, as one 16-bit key.
    std::bitset<65536> forbiddenPairs_;
    int minLength_ = kNoLimit;
    int maxLength_ = kNoLimit;
    int botMinLength_ = kNoLimit;
    int botMaxLength_ = kNoLimit;
    int newWordsThisMatch_ = 0;
    std::string loadedLetter_;
    // "new_words.json" exists but could not be read: it must not be written over.
    bool newWordsFileUnreadable_ = false;
    std::set<std::string> reportedLists_;
};
