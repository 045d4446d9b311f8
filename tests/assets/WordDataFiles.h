#pragma once

// The shipped word data and the fixtures, loaded for the validators. A file that cannot be read
// fails the calling test with its message and yields an empty list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/RuleData.h"
#include "tools/wordlists/WordDataCheck.h"
#include "tools/wordlists/WordFile.h"

namespace worddata {

inline const std::filesystem::path kFixtures = WG_TEST_FIXTURE_DIR;
inline const std::filesystem::path kGeneratedWords =
    std::filesystem::path(WG_ASSET_BUILD_DIR) / "words";
inline const std::filesystem::path kForbiddenFile =
    std::filesystem::path(WG_ASSET_SOURCE_DIR) / "words" / "badwords.json";

inline std::vector<std::string> readWords(const std::filesystem::path& file) {
    std::string error;
    auto words = wordtools::WordFile::read(file, error);
    EXPECT_TRUE(words) << error;
    return words ? *words : std::vector<std::string>{};
}

inline std::set<std::string, std::less<>> excludedWords() {
    const auto words = readWords(WG_EXCLUDED_WORDS_FILE);
    return {words.begin(), words.end()};
}

inline const wordtools::ForbiddenWords& forbiddenWords() {
    static const wordtools::ForbiddenWords forbidden(readWords(kForbiddenFile));
    return forbidden;
}

inline std::filesystem::path playerListFile(char letter) {
    return kGeneratedWords / (std::string(1, letter) + ".json");
}

inline const wordtools::WordDataCheck::LetterLists& playerLists() {
    static const wordtools::WordDataCheck::LetterLists lists = [] {
        wordtools::WordDataCheck::LetterLists loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            loaded[i] = readWords(playerListFile(static_cast<char>('a' + i)));
        }
        return loaded;
    }();
    return lists;
}

using ruledata::joined;

// A deliberately broken fixture and the problem it was made to show.
struct FixtureCase {
    const char* fixture;
    const char* expected;
};

// Runs check on each fixture and expects its expected problem among those reported, so that each
// fixture is shown to fail for the reason it was made for.
template <typename Check>
void expectEachFixtureFails(std::initializer_list<FixtureCase> cases, Check check) {
    for (const auto& c : cases) {
        const wordtools::WordDataCheck::Problems problems = check(kFixtures / c.fixture);
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const auto& problem) {
            return problem.find(c.expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.fixture << " should report: " << c.expected << "\n"
                           << joined(problems);
    }
}

}  // namespace worddata
