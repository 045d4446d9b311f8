#pragma once

// The shipped word data and the fixtures, loaded for the validators. A file that cannot be read
// fails the calling test with its message and yields an empty list.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// True when one of the problems contains expected, so that a fixture is shown to fail for the
// reason it was made for.
inline bool mentions(const wordtools::WordDataCheck::Problems& problems,
                     const std::string& expected) {
    for (const auto& problem : problems) {
        if (problem.find(expected) != std::string::npos) return true;
    }
    return false;
}

inline std::string joined(const wordtools::WordDataCheck::Problems& problems) {
    std::string text;
    for (const auto& problem : problems) text += problem + "\n";
    return text;
}

}  // namespace worddata
