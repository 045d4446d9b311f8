// The word engine on the shipped word lists, each operation beside a baseline measured in the
// same run: reading and parsing the same file with RapidJSON alone for a load, and a binary
// search of the same sorted list for the look-ups. Run with --benchmark_format=json to compute
// the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "match/WordHelper.h"
#include "rapidjson/document.h"

namespace {

constexpr const char* kValidWord = "spring";
constexpr const char* kInvalidWord = "sprqng";
constexpr const char* kForbiddenWord = "sluts";
constexpr const char* kSuggestionPrefix = "sp";
constexpr int kSuggestionCount = 3;
// Few of the computer's words qualify, so most draws fail a rule.
constexpr const char* kStrictEnding = "ism";

// The shipped assets, and a writable folder of its own so that no player's history is read.
void useShippedAssets() {
    static const bool done = [] {
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({WG_ASSET_BUILD_DIR, WG_ASSET_SOURCE_DIR});
        const auto writable = std::filesystem::temp_directory_path() / "wg-word-bench";
        std::filesystem::create_directories(writable);
        files->setWritablePath(writable.string());
        engine::seedRandom(1);
        return true;
    }();
    (void)done;
}

std::string fileOf(char letter) {
    return std::string("words/") + letter + ".json";
}

// The letter with the longest word list.
std::string largestLetter() {
    useShippedAssets();
    auto* files = engine::FileUtils::getInstance();
    char largest = 'a';
    std::uintmax_t largestSize = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string path = files->fullPathForFilename(fileOf(letter));
        if (path.empty()) continue;
        const auto size = std::filesystem::file_size(path);
        if (size > largestSize) {
            largestSize = size;
            largest = letter;
        }
    }
    return std::string(1, largest);
}

std::vector<std::string> readList(const std::string& name) {
    std::string text;
    engine::FileUtils::getInstance()->readFile(name, text);
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    std::vector<std::string> words;
    if (document.IsArray()) {
        for (const auto& word : document.GetArray()) {
            if (word.IsString()) words.emplace_back(word.GetString(), word.GetStringLength());
        }
    }
    return words;
}

WordHelper* engineFor(const std::string& letter, bool forComputer) {
    useShippedAssets();
    WordHelper* words = WordHelper::getInstance();
    words->init(letter, forComputer, false);
    return words;
}

void BM_InitLargestLetter(benchmark::State& state) {
    const std::string letter = largestLetter();
    WordHelper* words = engineFor(letter, false);
    for (auto _ : state) words->init(letter, false, false);
    state.SetLabel("words/" + letter + ".json");
}
BENCHMARK(BM_InitLargestLetter);

void BM_Baseline_ParseLargestLetter(benchmark::State& state) {
    const std::string name = "words/" + largestLetter() + ".json";
    for (auto _ : state) {
        std::string text;
        engine::FileUtils::getInstance()->readFile(name, text);
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.Size());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_Baseline_ParseLargestLetter);

void isWordValid(benchmark::State& state, const char* word, int expected) {
    WordHelper* words = engineFor("s", false);
    if (words->isWordValid(word, false) != expected) {
        state.SkipWithError("the shipped lists no longer give the expected code");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(words->isWordValid(word, false));
}
BENCHMARK_CAPTURE(isWordValid, valid, kValidWord, WordHelper::kValid);
BENCHMARK_CAPTURE(isWordValid, invalid, kInvalidWord, WordHelper::kNotInDictionary);
BENCHMARK_CAPTURE(isWordValid, forbidden, kForbiddenWord, WordHelper::kForbidden);

void BM_Baseline_BinarySearch(benchmark::State& state) {
    useShippedAssets();
    const std::vector<std::string> list = readList("words/s.json");
    const std::string word = kValidWord;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::binary_search(list.begin(), list.end(), word));
    }
}
BENCHMARK(BM_Baseline_BinarySearch);

void BM_RequestWordAIStrictEnding(benchmark::State& state) {
    WordHelper* words = engineFor("s", true);
    words->setRuleLetterStrictEndsBot(kStrictEnding);
    for (auto _ : state) benchmark::DoNotOptimize(words->requestWordAI());
    WordHelper::destroyInstance();
}
BENCHMARK(BM_RequestWordAIStrictEnding);

void BM_GetAutoSuggessions(benchmark::State& state) {
    WordHelper* words = engineFor("s", false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(words->getAutoSuggessions(kSuggestionPrefix, kSuggestionCount));
    }
}
BENCHMARK(BM_GetAutoSuggessions);

}  // namespace

BENCHMARK_MAIN();
