#include "match/WordHelper.h"

#include <algorithm>
#include <array>
#include <utility>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "progression/DailyChallenge.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "social/SocialHelper.h"

namespace {

constexpr const char* kWordsFolder = "words/";
constexpr const char* kComputerPrefix = "bot_";
constexpr const char* kWordListExtension = ".json";
constexpr const char* kNewWordsChallenge = "play_new_words";

// The computer's length limits when the match sets none; the minimum is drawn anew every word.
constexpr int kComputerMinDrawLow = 2;
constexpr int kComputerMinDrawHigh = 5;
constexpr int kComputerMaxDefault = 10;
// Shorter entries are empty turns.
constexpr std::size_t kShortestWord = 2;
constexpr int kNewWordBonus = 2;
// A suggestion is one to four letters longer than its prefix.
constexpr std::size_t kSuggestionMinExtra = 1;
constexpr std::size_t kSuggestionMaxExtra = 4;

struct Milestone {
    std::size_t size;
    const char* name;
};
constexpr std::array<Milestone, 5> kMilestones{{{100, "100 New Words"},
                                                {300, "300 New Words"},
                                                {600, "600 New Words"},
                                                {1000, "1000 New Words"},
                                                {1500, "1500 New Words"}}};

// Positions 0 and n - 1 and 98 evenly spread between them, computed in single precision so that
// every build samples the same positions.
std::vector<std::size_t> samplePositions(std::size_t n) {
    std::vector<std::size_t> positions;
    if (n == 0) return positions;
    positions.reserve(WordHelper::kSampleCount);
    positions.push_back(0);
    for (int i = 1; i < WordHelper::kSampleCount - 1; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(WordHelper::kSampleCount);
        positions.push_back(static_cast<std::size_t>(fraction * static_cast<float>(n)));
    }
    positions.push_back(n - 1);
    return positions;
}

// A word list holds a few thousand words; far larger is no word list.
constexpr std::size_t kMaxWordListBytes = 8 * engine::JsonReader::kMiB;

// What a JSON array file of texts gave: its texts in file order, how many elements were no texts,
// and, when the file gave nothing, why.
struct TextList {
    std::vector<std::string> texts;
    std::size_t skipped = 0;
    std::string problem;
};

TextList readTextList(const std::string& name, std::size_t maxBytes) {
    TextList list;
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(name, text)) {
        list.problem =
            engine::FileUtils::getInstance()->isFileExist(name) ? "not readable" : "missing";
        return list;
    }
    rapidjson::Document document;
    if (!engine::JsonReader::parse(text, maxBytes, document, &list.problem)) return list;
    if (!document.IsArray()) {
        list.problem = "not a JSON array";
        return list;
    }
    list.texts.reserve(document.Size());
    for (const auto& element : document.GetArray()) {
        if (element.IsString()) {
            list.texts.emplace_back(element.GetString(), element.GetStringLength());
        } else {
            ++list.skipped;
        }
    }
    return list;
}

// What the keyboard can type and the chain can go on from: letters a to z, the first one the
// list's own.
bool isWordOfList(const std::string& word, char letter) {
    return !word.empty() && word.front() == letter &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The first two bytes of a word of two or more.
std::size_t pairKey(const std::string& word) {
    return static_cast<std::size_t>(static_cast<unsigned char>(word[0])) << 8 |
           static_cast<unsigned char>(word[1]);
}

// A character's slot in the run table: 0 when the word has no character there, 1 to 26 for a to
// z, kLetterSlots for anything else (no word of a list holds it).
std::size_t letterSlot(const std::string& word, std::size_t index) {
    if (index >= word.size()) return 0;
    const char c = word[index];
    return c >= 'a' && c <= 'z' ? static_cast<std::size_t>(c - 'a') + 1 : WordHelper::kLetterSlots;
}

// The run key of a word of a to z; kRunCount when its second or third character is no letter.
std::size_t runKey(const std::string& word) {
    const std::size_t second = letterSlot(word, 1);
    const std::size_t third = letterSlot(word, 2);
    if (second == WordHelper::kLetterSlots || third == WordHelper::kLetterSlots) {
        return WordHelper::kRunCount;
    }
    return second * WordHelper::kLetterSlots + third;
}

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

void appendOrClear(std::vector<std::string>& list, const std::string& text) {
    if (text.empty()) {
        list.clear();
    } else {
        list.push_back(text);
    }
}

}  // namespace

WordHelper* WordHelper::s_WordHelper = nullptr;

// Only a letter of the keyboard names a word list; anything else would let outside text (a query,
// a relayed word) reach into the file system.
bool WordHelper::isListLetter(const std::string& letter) {
    return letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z';
}

WordHelper* WordHelper::getInstance() {
    if (!s_WordHelper) s_WordHelper = new WordHelper();
    return s_WordHelper;
}

void WordHelper::destroyInstance() {
    delete s_WordHelper;
    s_WordHelper = nullptr;
}

WordHelper::WordHelper() {
    loadForbiddenWords();
    loadNewWords();
}

void WordHelper::loadForbiddenWords() {
    TextList list = readTextList(VGame::kBadWordsFile, VGame::kMaxBadWordsBytes);
    if (!list.problem.empty()) {
        engine::log("word engine: %s is %s; no word is forbidden", VGame::kBadWordsFile,
                    list.problem.c_str());
    } else if (list.skipped > 0) {
        engine::log("word engine: %s: %zu entries are not texts; skipped", VGame::kBadWordsFile,
                    list.skipped);
    }
    forbiddenWords_ = std::move(list.texts);
    // Shortest first, and in byte order within a length, so each length can be bisected.
    std::sort(forbiddenWords_.begin(), forbiddenWords_.end(),
              [](const std::string& a, const std::string& b) {
                  return a.size() != b.size() ? a.size() < b.size() : a < b;
              });
    const std::size_t longest = forbiddenWords_.empty() ? 0 : forbiddenWords_.back().size();
    forbiddenLengthStarts_.assign(longest + 2, 0);
    std::size_t position = 0;
    for (std::size_t length = 0; length < forbiddenLengthStarts_.size(); ++length) {
        while (position < forbiddenWords_.size() && forbiddenWords_[position].size() < length) {
            ++position;
        }
        forbiddenLengthStarts_[length] = position;
    }
    for (const std::string& word : forbiddenWords_) {
        if (word.size() >= 2) forbiddenPairs_.set(pairKey(word));
    }
}

void WordHelper::loadNewWords() {
    const std::string path =
        engine::FileUtils::getInstance()->writableFilePath(VGame::kNewWordsFile);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return;
    TextList list = readTextList(path, VGame::kMaxNewWordsBytes);
    if (!list.problem.empty()) {
        newWordsFileUnreadable_ = true;
        engine::log("word engine: %s is %s; it is kept aside at the next save", path.c_str(),
                    list.problem.c_str());
        return;
    }
    if (list.skipped > 0) {
        engine::log("word engine: %s: %zu entries are not texts; skipped", path.c_str(),
                    list.skipped);
    }
    newWords_ = std::move(list.texts);
}

void WordHelper::init(const std::string& letter, bool forComputer, bool hardMode) {
    letterList_.clear();
    sampleLetters_.clear();
    samplePositions_.clear();
    if (!isListLetter(letter)) {
        loadedLetter_.clear();
        return;
    }
    loadedLetter_ = letter;

    std::string name = kWordsFolder;
    if (forComputer && !hardMode) name += kComputerPrefix;
    name += letter;
    name += kWordListExtension;
    TextList list = readTextList(name, kMaxWordListBytes);
    const std::size_t elements = list.texts.size() + list.skipped;
    for (std::string& word : list.texts) {
        if (isWordOfList(word, letter[0])) letterList_.push_back(std::move(word));
    }
    reportList(name, list.problem, elements - letterList_.size());

    samplePositions_ = samplePositions(letterList_.size());
    sampleLetters_.reserve(samplePositions_.size());
    for (const std::size_t position : samplePositions_) {
        const std::string& word = letterList_[position];
        sampleLetters_.push_back(word.size() < 2 ? std::string() : word.substr(1, 1));
    }
    listSorted_ = std::is_sorted(letterList_.begin(), letterList_.end());
    if (listSorted_) buildRuns();
}

// In a sorted list of words of one letter the run keys never decrease: a missing character sorts
// before every letter, as its slot 0 does.
void WordHelper::buildRuns() {
    std::size_t position = 0;
    for (std::size_t key = 0; key <= kRunCount; ++key) {
        while (position < letterList_.size() && runKey(letterList_[position]) < key) ++position;
        runStarts_[key] = static_cast<std::uint32_t>(position);
    }
}

WordHelper::Range WordHelper::runOf(const std::string& word) const {
    const std::size_t key = runKey(word);
    if (key == kRunCount) return Range{0, 0};
    return Range{runStarts_[key], runStarts_[key + 1]};
}

void WordHelper::reportList(const std::string& name, const std::string& problem,
                            std::size_t badEntries) {
    if (!reportedLists_.insert(name).second) return;
    if (!problem.empty()) {
        engine::log("word engine: %s is %s; no word of it can be found or played", name.c_str(),
                    problem.c_str());
    } else if (letterList_.empty()) {
        engine::log("word engine: %s holds no words; no word of it can be found or played",
                    name.c_str());
    } else if (badEntries > 0) {
        engine::log(
            "word engine: %s: %zu entries are not words of a to z beginning with its "
            "letter; skipped",
            name.c_str(), badEntries);
    }
}

WordHelper::Range WordHelper::secondLetterRange(char second) const {
    Range range{0, letterList_.size()};
    const std::string letter(1, second);
    // The last sample is not consulted: a run that reaches it ends at the end of the list anyway.
    const std::size_t consulted = std::min<std::size_t>(sampleLetters_.size(), kSampleCount - 1);
    bool started = false;
    for (std::size_t k = 0; k < consulted; ++k) {
        if (!started) {
            if (sampleLetters_[k] == letter) {
                started = true;
                range.begin = k == 0 ? 0 : samplePositions_[k - 1];
            }
        } else if (sampleLetters_[k] != letter) {
            range.end = samplePositions_[k];
            break;
        }
    }
    return range;
}

bool WordHelper::isExist(const std::string& word) const {
    if (listSorted_) {
        const Range run = runOf(word);
        return std::binary_search(letterList_.begin() + static_cast<std::ptrdiff_t>(run.begin),
                                  letterList_.begin() + static_cast<std::ptrdiff_t>(run.end), word);
    }
    const Range range = word.size() < 2 ? Range{0, letterList_.size()} : secondLetterRange(word[1]);
    const auto first = letterList_.begin() + static_cast<std::ptrdiff_t>(range.begin);
    const auto last = letterList_.begin() + static_cast<std::ptrdiff_t>(range.end);
    return std::find(first, last, word) != last;
}

WordHelper::Range WordHelper::forbiddenRange(std::size_t length) const {
    if (length + 1 >= forbiddenLengthStarts_.size()) {
        return Range{forbiddenWords_.size(), forbiddenWords_.size()};
    }
    return Range{forbiddenLengthStarts_[length], forbiddenLengthStarts_[length + 1]};
}

bool WordHelper::isBadWord(const std::string& word, bool stemOnly) const {
    const std::size_t length = word.size();
    // Every stem tested below is a prefix of three letters or more, so no forbidden word that
    // could match begins otherwise.
    if (length >= 2 && !forbiddenPairs_.test(pairKey(word))) return false;
    const Range range = forbiddenRange(length);
    const auto first = forbiddenWords_.begin() + static_cast<std::ptrdiff_t>(range.begin);
    const auto last = forbiddenWords_.begin() + static_cast<std::ptrdiff_t>(range.end);
    if (std::binary_search(first, last, word)) return true;
    if (length <= 3 || stemOnly) return false;

    // Inflections of a forbidden word are forbidden too, one level deep.
    const auto stemIsBad = [&](std::size_t cut) {
        return isBadWord(word.substr(0, length - cut), true);
    };
    if (length >= 6 && (word.ends_with("ing") || word.ends_with("ers")) && stemIsBad(3)) {
        return true;
    }
    if (length >= 5 && (word.ends_with("er") || word.ends_with("ed") || word.ends_with("es")) &&
        stemIsBad(2)) {
        return true;
    }
    if (word.ends_with("r") || word.ends_with("s")) return stemIsBad(1);
    return false;
}

int WordHelper::checkRules(const std::string& word, bool forComputer) const {
    if (!forComputer) {
        const auto length = static_cast<long long>(word.size());
        if (minLength_ != kNoLimit && length < minLength_) return kTooShort;
        if (maxLength_ != kNoLimit && length > maxLength_) return kTooLong;
    }
    for (const std::string& text : forComputer ? excludeTextsBot_ : excludeTexts_) {
        if (text.empty() || word.find(text) != std::string::npos) return kExcludedText;
    }
    if (!word.empty()) {
        for (const std::string& letter : forComputer ? notEndLettersBot_ : notEndLetters_) {
            if (letter.size() == 1 && letter[0] == word.back()) return kNotEndLetter;
        }
    }
    const std::vector<std::string>& endings = forComputer ? endingsBot_ : endings_;
    if (endings.empty()) return kRulesPassed;
    for (const std::string& ending : endings) {
        if (word.ends_with(ending)) return kRulesPassed;
    }
    return kMissingEnding;
}

int WordHelper::isWordValid(const std::string& word, bool forComputer) const {
    const int rules = checkRules(word, forComputer);
    if (rules != kRulesPassed) return rules;
    if (!isExist(word)) return kNotInDictionary;
    if (contains(matchWords_, word)) return kAlreadyPlayed;
    if (isBadWord(word, false)) return kForbidden;
    return kValid;
}

// A word of a sorted list is in it, so the look-up can be skipped; a list out of order is searched
// as any word is, which may miss a word that stands out of place.
int WordHelper::isListWordValid(const std::string& word, bool forComputer) const {
    if (!listSorted_) return isWordValid(word, forComputer);
    const int rules = checkRules(word, forComputer);
    if (rules != kRulesPassed) return rules;
    if (contains(matchWords_, word)) return kAlreadyPlayed;
    if (isBadWord(word, false)) return kForbidden;
    return kValid;
}

void WordHelper::addTypedWordInSession(const std::string& word) {
    matchWords_.push_back(word);
}

void WordHelper::setRuleMinMax(int min, int max) {
    minLength_ = min;
    maxLength_ = max;
}

void WordHelper::setRuleBotMinMax(int min, int max) {
    botMinLength_ = min;
    botMaxLength_ = max;
}

void WordHelper::setRuleExcludeLetter(const std::string& text) {
    appendOrClear(excludeTexts_, text);
}
void WordHelper::setRuleExcludeLetterBot(const std::string& text) {
    excludeTextsBot_.push_back(text);
}
void WordHelper::setRuleLetterNotEnds(const std::string& text) {
    notEndLetters_.push_back(text);
}
void WordHelper::setRuleLetterNotEndsBot(const std::string& text) {
    notEndLettersBot_.push_back(text);
}
void WordHelper::setRuleLetterStrictEnds(const std::string& text) {
    endings_.push_back(text);
}
void WordHelper::setRuleLetterStrictEndsBot(const std::string& text) {
    endingsBot_.push_back(text);
}

std::string WordHelper::requestWordAI() {
    const int minimum = botMinLength_ == kNoLimit
                            ? engine::random(kComputerMinDrawLow, kComputerMinDrawHigh)
                            : botMinLength_;
    const int maximum = botMaxLength_ == kNoLimit ? kComputerMaxDefault : botMaxLength_;

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < letterList_.size(); ++i) {
        const auto length = static_cast<long long>(letterList_[i].size());
        if (length >= minimum && length <= maximum) candidates.push_back(i);
    }
    while (!candidates.empty()) {
        const auto pick =
            static_cast<std::size_t>(engine::random(0, static_cast<int>(candidates.size()) - 1));
        const std::string& word = letterList_[candidates[pick]];
        if (isListWordValid(word, true) == kValid) return word;
        // Order among the remaining candidates does not matter to a uniform draw.
        candidates[pick] = candidates.back();
        candidates.pop_back();
    }
    return loadedLetter_;
}

std::vector<std::string> WordHelper::getAutoSuggessions(const std::string& prefix, int n) const {
    const std::size_t t = prefix.size();
    Range range{0, letterList_.size()};
    if (listSorted_) {
        // The words with the prefix stand together from the first word not below it.
        range.begin = static_cast<std::size_t>(
            std::lower_bound(letterList_.begin(), letterList_.end(), prefix) - letterList_.begin());
    } else if (t >= 2) {
        range = secondLetterRange(prefix[1]);
    }
    std::vector<std::string> result;
    bool metPrefix = false;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const std::string& word = letterList_[i];
        const bool hasPrefix = word.compare(0, t, prefix) == 0;
        if (listSorted_ && !hasPrefix) break;
        if (word.size() < t + kSuggestionMinExtra || word.size() > t + kSuggestionMaxExtra) {
            continue;
        }
        if (!hasPrefix) {
            // The list is meant to be sorted, so the words with the prefix stand together.
            if (metPrefix) break;
            continue;
        }
        metPrefix = true;
        if (isListWordValid(word, false) != kValid) continue;
        const bool enough = static_cast<long long>(result.size()) >= n;
        result.push_back(word);
        if (enough) break;
    }
    std::stable_sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    return result;
}

int WordHelper::calculatePoints(const std::string& word, bool isPlayer) {
    const int length = static_cast<int>(word.size());
    if (word.size() < kShortestWord) return 0;
    if (!isPlayer) return length;

    int points = length;
    if (!isWordTypedEver(word)) {
        newWords_.push_back(word);
        VGame::getInstance()->sendCustomEvent(events::EVENT_NEW_WORD);
        trackEventNewWordsMilestone(static_cast<int>(newWords_.size()));
        DailyChallenge::progressChallenge(kNewWordsChallenge, 1, 0, word, "");
        ++newWordsThisMatch_;
        points += kNewWordBonus;
    }
    DailyChallenge::checkWordUsed(word);
    return points;
}

bool WordHelper::isWordTypedEver(const std::string& word) const {
    return contains(newWords_, word);
}

void WordHelper::trackEventNewWordsMilestone(int size) const {
    for (const Milestone& milestone : kMilestones) {
        if (static_cast<long long>(milestone.size) == size) PCTrackEvent(milestone.name, "");
    }
}

bool WordHelper::moveUnreadableNewWordsAside() {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(VGame::kNewWordsFile);
    if (files->isFileExist(path)) {
        const std::string aside = files->moveAside(path);
        if (aside.empty()) return false;
        engine::log("word engine: the unreadable %s is kept as %s; a fresh list is saved",
                    path.c_str(), aside.c_str());
    }
    newWordsFileUnreadable_ = false;
    return true;
}

void WordHelper::reloadNewWords() {
    std::vector<std::string> unsaved;
    if (newWordsThisMatch_ > 0 && static_cast<std::size_t>(newWordsThisMatch_) <= newWords_.size())
        unsaved.assign(newWords_.end() - newWordsThisMatch_, newWords_.end());
    newWords_.clear();
    newWordsFileUnreadable_ = false;
    loadNewWords();
    for (const std::string& word : unsaved)
        if (!contains(newWords_, word)) newWords_.push_back(word);
}

void WordHelper::saveTypedWords() {
    if (newWords_.empty()) return;
    if (newWordsFileUnreadable_ && !moveUnreadableNewWordsAside()) {
        engine::log("word engine: the unreadable new-word file cannot be moved aside; not saved");
        return;
    }

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const std::string& word : newWords_) {
        writer.String(word.data(), static_cast<rapidjson::SizeType>(word.size()));
    }
    writer.EndArray();
    const std::string path =
        engine::FileUtils::getInstance()->writableFilePath(VGame::kNewWordsFile);
    if (!engine::FileUtils::getInstance()->writeStringToFile(
            std::string(buffer.GetString(), buffer.GetSize()), path)) {
        // The old file is intact: uploading it or counting these words would report a save that
        // did not happen.
        engine::log("word engine: %s could not be written", path.c_str());
        return;
    }
    SocialHelper::getInstance()->uploadNewWordsToServer();
    VGame::getInstance()->setUsedWordsCount(newWordsThisMatch_, true);
    newWordsThisMatch_ = 0;
}
