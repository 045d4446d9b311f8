// The word engine's look-ups on the shipped word lists must answer exactly what a plain reading of
// the rules answers: a word is in the dictionary when the list holds it, forbidden when the
// forbidden list holds it or one of its stems, and a suggestion is one of the first valid words
// that continue the prefix. Each list is checked on all of its words, on near misses of them and
// on random strings, a million in all.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "match/WordHelper.h"
#include "rapidjson/document.h"
#include "tests/core/GameFixture.h"

namespace {

using Words = std::vector<std::string>;

constexpr int kRandomStrings = 1'000'000;
constexpr int kListCount = 2 * 26;
constexpr int kRandomPerList = kRandomStrings / kListCount + 1;
constexpr int kLongestRandom = 12;
constexpr int kSuggestionCount = 4;

Words readWords(const std::string& name) {
    std::string text;
    engine::FileUtils::getInstance()->readFile(name, text);
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    Words words;
    if (!document.IsArray()) return words;
    for (const auto& word : document.GetArray()) {
        if (word.IsString()) words.emplace_back(word.GetString(), word.GetStringLength());
    }
    return words;
}

// The rules as written, over plain sets.
class Reference {
public:
    Reference(const Words& list, const Words& forbidden)
        : list_(list),
          words_(list.begin(), list.end()),
          forbidden_(forbidden.begin(), forbidden.end()) {}

    bool exists(const std::string& word) const { return words_.count(word) > 0; }

    bool forbidden(const std::string& word, bool stemOnly) const {
        if (forbidden_.count(word) > 0) return true;
        const std::size_t n = word.size();
        if (n <= 3 || stemOnly) return false;
        const auto stem = [&](std::size_t cut) { return forbidden(word.substr(0, n - cut), true); };
        if (n >= 6 && (word.ends_with("ing") || word.ends_with("ers")) && stem(3)) return true;
        if (n >= 5 && (word.ends_with("er") || word.ends_with("ed") || word.ends_with("es")) &&
            stem(2)) {
            return true;
        }
        return (word.ends_with("r") || word.ends_with("s")) && stem(1);
    }

    // No rules and no words played: only the dictionary and the forbidden words decide.
    int valid(const std::string& word) const {
        if (!exists(word)) return WordHelper::kNotInDictionary;
        return forbidden(word, false) ? WordHelper::kForbidden : WordHelper::kValid;
    }

    Words suggestions(const std::string& prefix, int n) const {
        Words found;
        for (const auto& word : list_) {
            if (static_cast<int>(found.size()) > n) break;
            if (word.size() > prefix.size() && word.size() <= prefix.size() + 4 &&
                word.starts_with(prefix) && valid(word) == WordHelper::kValid) {
                found.push_back(word);
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
        return found;
    }

private:
    const Words& list_;
    std::unordered_set<std::string> words_;
    std::unordered_set<std::string> forbidden_;
};

// Every word, one letter more, one less, each letter changed, and random strings: mostly the
// list's letter and a to z, sometimes any byte.
Words probesFor(const Words& list, char letter, std::mt19937& generator) {
    Words probes(list);
    for (const auto& word : list) {
        probes.push_back(word + "s");
        probes.push_back(word.substr(0, word.size() - 1));
        std::string changed = word;
        changed[generator() % changed.size()] = static_cast<char>('a' + generator() % 26);
        probes.push_back(changed);
    }
    std::uniform_int_distribution<int> lengths(0, kLongestRandom);
    for (int i = 0; i < kRandomPerList; ++i) {
        std::string text;
        const int length = lengths(generator);
        for (int k = 0; k < length; ++k) {
            const bool anyByte = generator() % 20 == 0;
            text += anyByte ? static_cast<char>(generator() % 256)
                            : static_cast<char>('a' + generator() % 26);
        }
        if (!text.empty() && generator() % 10 != 0) text[0] = letter;
        probes.push_back(text);
    }
    return probes;
}

struct ListCase {
    char letter;
    bool forComputer;
};

std::string caseName(const ::testing::TestParamInfo<ListCase>& info) {
    return std::string(info.param.forComputer ? "bot_" : "") + info.param.letter;
}

std::vector<ListCase> everyList() {
    std::vector<ListCase> cases;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        cases.push_back({letter, false});
        cases.push_back({letter, true});
    }
    return cases;
}

class ShippedListsLookupTest : public gametest::GameFixture,
                               public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({WG_ASSET_BUILD_DIR, WG_ASSET_SOURCE_DIR});
        startGame();
    }
    void TearDown() override {
        WordHelper::destroyInstance();
        GameFixture::TearDown();
    }

    std::string fileName() const {
        return std::string("words/") + (GetParam().forComputer ? "bot_" : "") + GetParam().letter +
               ".json";
    }
};

TEST_P(ShippedListsLookupTest, AnswersAsTheRulesRead) {
    const Words list = readWords(fileName());
    ASSERT_FALSE(list.empty()) << fileName();
    ASSERT_TRUE(std::is_sorted(list.begin(), list.end())) << fileName();
    const Reference reference(list, readWords(VGame::kBadWordsFile));
    WordHelper* words = WordHelper::getInstance();
    // The computer's words are checked against its own list, as in a match outside hard mode.
    words->init(std::string(1, GetParam().letter), GetParam().forComputer, false);

    std::mt19937 generator(static_cast<unsigned>(GetParam().letter) * 2 + GetParam().forComputer);
    int mismatches = 0;
    for (const auto& probe : probesFor(list, GetParam().letter, generator)) {
        const int expected = reference.valid(probe);
        if (words->isWordValid(probe, false) != expected ||
            words->isExist(probe) != reference.exists(probe) ||
            words->isBadWord(probe, false) != reference.forbidden(probe, false)) {
            ADD_FAILURE() << "\"" << probe << "\"";
            if (++mismatches > 10) return;
        }
    }

    std::set<std::string> prefixes{""};
    for (const auto& word : list) {
        for (std::size_t t = 1; t <= 3 && t <= word.size(); ++t) prefixes.insert(word.substr(0, t));
    }
    for (const auto& prefix : prefixes) {
        EXPECT_EQ(words->getAutoSuggessions(prefix, kSuggestionCount),
                  reference.suggestions(prefix, kSuggestionCount))
            << "\"" << prefix << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryList, ShippedListsLookupTest, ::testing::ValuesIn(everyList()),
                         caseName);

}  // namespace
