// The sampled indexes must find exactly what a plain search of the same list finds, whatever the
// list's size and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/match/WordFixture.h"

namespace {

using wordtest::WordFixture;
using wordtest::Words;

constexpr char kLetter = 'b';

// Words that begin with the letter, lengths 1 to 12, letters drawn from a skewed distribution so
// that some second letters are common and others appear once in a long list.
Words generateLetterList(std::mt19937& generator, std::size_t count) {
    std::discrete_distribution<int> letters(
        {30, 1, 8, 8, 30, 1, 2, 2, 30, 1, 1, 10, 3, 5, 30, 3, 1, 15, 10, 8, 20, 1, 1, 1, 5, 1});
    std::uniform_int_distribution<int> lengths(1, 12);
    std::set<std::string> words;
    while (words.size() < count) {
        std::string word(1, kLetter);
        const int length = lengths(generator);
        while (static_cast<int>(word.size()) < length) {
            word += static_cast<char>('a' + letters(generator));
        }
        words.insert(word);
    }
    return Words(words.begin(), words.end());
}

// Every word of the list, and near misses of every word: one letter more, one less, the second
// letter changed, and every two-letter start.
Words probesFor(const Words& list) {
    Words probes(list);
    for (const auto& word : list) {
        probes.push_back(word + "x");
        probes.push_back(word.substr(0, word.size() - 1));
        if (word.size() >= 2) {
            std::string changed = word;
            changed[1] = changed[1] == 'z' ? 'a' : static_cast<char>(changed[1] + 1);
            probes.push_back(changed);
        }
    }
    for (char second = 'a'; second <= 'z'; ++second) probes.push_back({kLetter, second});
    probes.push_back("");
    probes.push_back({kLetter});
    return probes;
}

bool linearSearch(const Words& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

class DictionaryIndexTest : public WordFixture,
                            public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DictionaryIndexTest, IsExistAgreesWithLinearSearch) {
    std::mt19937 generator(static_cast<unsigned>(GetParam()));
    const Words list = generateLetterList(generator, GetParam());
    writeList(std::string(1, kLetter), list);
    WordHelper* words = WordHelper::getInstance();
    words->init(std::string(1, kLetter), false, false);
    for (const auto& probe : probesFor(list)) {
        EXPECT_EQ(words->isExist(probe), linearSearch(list, probe)) << "\"" << probe << "\"";
    }
}

TEST_P(DictionaryIndexTest, IsBadWordAgreesWithLinearSearch) {
    std::mt19937 generator(static_cast<unsigned>(GetParam()) + 1000);
    Words forbidden = generateLetterList(generator, GetParam());
    // The file's order is arbitrary; the engine orders by length itself.
    std::shuffle(forbidden.begin(), forbidden.end(), generator);
    // A single longest word, the last entry of the length order.
    forbidden.push_back(std::string(20, 'q'));
    writeForbidden(forbidden);
    WordHelper* words = WordHelper::getInstance();
    for (const auto& probe : probesFor(forbidden)) {
        EXPECT_EQ(words->isBadWord(probe, true), linearSearch(forbidden, probe))
            << "\"" << probe << "\"";
    }
}

// One word, fewer words than samples, exactly as many, one more, and long lists.
INSTANTIATE_TEST_SUITE_P(ListSizes, DictionaryIndexTest,
                         ::testing::Values(1, 2, 7, 37, 99, 100, 101, 250, 1000, 5000));

TEST_F(DictionaryIndexTest, SecondLetterThatNoSampleCarriesIsFound) {
    // 300 words with the second letter a, one with q, 300 with u: q falls between two samples.
    Words list;
    // Distinct endings in ascending order, as a sorted list has them.
    const auto ending = [](int i) {
        return std::string{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
    };
    for (int i = 0; i < 300; ++i) list.push_back("ba" + ending(i));
    list.push_back("bqx");
    for (int i = 0; i < 300; ++i) list.push_back("bu" + ending(i));
    writeList("b", list);
    WordHelper* words = WordHelper::getInstance();
    words->init("b", false, false);
    EXPECT_TRUE(words->isExist("bqx"));
    EXPECT_TRUE(words->isExist(list.back()));
    EXPECT_FALSE(words->isExist("bqy"));
}

TEST_F(DictionaryIndexTest, OneLetterEntrySearchesTheWholeList) {
    writeList("a", {"aa", "ab", "ac", "a"});  // not where the sort would put it
    WordHelper* words = WordHelper::getInstance();
    words->init("a", false, false);
    EXPECT_TRUE(words->isExist("a"));
}

}  // namespace
