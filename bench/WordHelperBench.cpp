// The word engine on the shipped word lists, each operation beside a baseline measured in the
// same run: reading and parsing the same file with RapidJSON alone for a load, and a binary
// search of the same sorted list for the look-ups. After the usual report it prints each
// operation's processor time beside its baseline's and their ratio (the medians when the run has
// repetitions), and the computer's word choice under the strictest shipped rule as a share of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// The dictionary screen's look-up.
void isExist(benchmark::State& state, const char* word, bool expected) {
    WordHelper* words = engineFor("s", false);
    if (words->isExist(word) != expected) {
        state.SkipWithError("the shipped lists no longer hold what they held");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(words->isExist(word));
}
BENCHMARK_CAPTURE(isExist, valid, kValidWord, true);
BENCHMARK_CAPTURE(isExist, invalid, kInvalidWord, false);

void binarySearch(benchmark::State& state, const char* text) {
    useShippedAssets();
    const std::vector<std::string> list = readList("words/s.json");
    const std::string word = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::binary_search(list.begin(), list.end(), word));
    }
}
BENCHMARK_CAPTURE(binarySearch, valid, kValidWord);
BENCHMARK_CAPTURE(binarySearch, invalid, kInvalidWord);
BENCHMARK_CAPTURE(binarySearch, forbidden, kForbiddenWord);

void BM_RequestWordAIStrictEnding(benchmark::State& state) {
    WordHelper* words = engineFor("s", true);
    words->setRuleLetterStrictEndsBot(kStrictEnding);
    for (auto _ : state) benchmark::DoNotOptimize(words->requestWordAI());
    WordHelper::destroyInstance();
}
BENCHMARK(BM_RequestWordAIStrictEnding);

// The shipped rule that leaves the computer the fewest words: multiplayer rule 10, every word must
// end in "ing" or "ed" (its start-letter list does not steer the computer's choice).
const std::vector<std::string> kStrictestEndings = {"ing", "ed"};

WordHelper* strictestEngine(const std::string& letter, bool hardMode) {
    WordHelper::destroyInstance();
    useShippedAssets();
    WordHelper* words = WordHelper::getInstance();
    words->init(letter, true, hardMode);
    for (const auto& ending : kStrictestEndings) words->setRuleLetterStrictEndsBot(ending);
    return words;
}

// The letter whose choice takes longest under the rule, timed roughly beforehand.
std::string slowestLetter(bool hardMode) {
    constexpr int kTries = 50;
    std::string slowest = "a";
    auto longest = std::chrono::nanoseconds::zero();
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string letter(1, c);
        WordHelper* words = strictestEngine(letter, hardMode);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTries; ++i) benchmark::DoNotOptimize(words->requestWordAI());
        const auto took = std::chrono::steady_clock::now() - start;
        if (took > longest) {
            longest = took;
            slowest = letter;
        }
    }
    return slowest;
}

// Outside hard mode the computer draws from its own list, in hard mode from the player's.
void requestWordAIStrictestRule(benchmark::State& state, bool hardMode) {
    useShippedAssets();
    const std::string letter = slowestLetter(hardMode);
    WordHelper* words = strictestEngine(letter, hardMode);
    for (auto _ : state) benchmark::DoNotOptimize(words->requestWordAI());
    state.SetLabel(std::string("slowest letter: ") + letter);
    WordHelper::destroyInstance();
}
BENCHMARK_CAPTURE(requestWordAIStrictestRule, computer_list, false);
BENCHMARK_CAPTURE(requestWordAIStrictestRule, hard_mode, true);

void BM_GetAutoSuggessions(benchmark::State& state) {
    WordHelper* words = engineFor("s", false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(words->getAutoSuggessions(kSuggestionPrefix, kSuggestionCount));
    }
}
BENCHMARK(BM_GetAutoSuggessions);

// The usual console report, then each operation beside its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // Processor time: on a shared machine the wall clock also counts the waits.
            const double ns =
                run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = ns;
            } else {
                iterations_[name].push_back(ns);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-48s %12s %12s %8s\n", "operation", "cpu (ns)", "baseline", "ratio");
        for (const Row& row : kRows) {
            const double time = timeOf(row.name);
            const double baseline = timeOf(row.baseline);
            if (time <= 0 || baseline <= 0) continue;
            std::fprintf(out, "%-48s %12.1f %12.1f %8.2f\n", row.name, time, baseline,
                         time / baseline);
        }
        constexpr double kFrameNs = 1e9 / 60;
        for (const char* name :
             {"requestWordAIStrictestRule/computer_list", "requestWordAIStrictestRule/hard_mode"}) {
            const double time = timeOf(name);
            if (time > 0) {
                std::fprintf(out, "%-48s %12.1f %11.2f%% of a 60 Hz frame\n", name, time,
                             100 * time / kFrameNs);
            }
        }
    }

private:
    struct Row {
        const char* name;
        const char* baseline;
    };
    static constexpr Row kRows[] = {
        {"BM_InitLargestLetter", "BM_Baseline_ParseLargestLetter"},
        {"isWordValid/valid", "binarySearch/valid"},
        {"isWordValid/invalid", "binarySearch/invalid"},
        {"isWordValid/forbidden", "binarySearch/forbidden"},
        {"isExist/valid", "binarySearch/valid"},
        {"isExist/invalid", "binarySearch/invalid"},
        {"BM_GetAutoSuggessions", "binarySearch/valid"},
        {"BM_RequestWordAIStrictEnding", "binarySearch/valid"},
    };

    // The median of the repetitions, or of the single runs.
    double timeOf(const std::string& name) const {
        if (const auto median = medians_.find(name); median != medians_.end()) {
            return median->second;
        }
        const auto runs = iterations_.find(name);
        if (runs == iterations_.end() || runs->second.empty()) return 0;
        std::vector<double> times = runs->second;
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> iterations_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
