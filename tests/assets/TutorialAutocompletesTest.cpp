/*
 * Checks the tutorial's shipped suggestions against the generated player lists and the forbidden
 * words, then runs the same checkFile on broken fixtures to show that each kind of damage is
 * reported.
 */
#include <gtest/gtest.h>

#include "tests/assets/WordDataFiles.h"
#include "tools/wordlists/TutorialSuggestions.h"

namespace {

using namespace worddata;
using wordtools::TutorialSuggestions;
using wordtools::WordDataCheck;

// The tutorial offers three suggestions; longer words would not fit its suggestion strip.
constexpr std::size_t kMinSuggestions = 3;
// The longest length still accepted: "aardvarks" in the fixture below has nine letters and is
// reported.
constexpr std::size_t kMaxSuggestionLength = 8;

WordDataCheck::Problems checkFile(const std::filesystem::path& file) {
    std::string error;
    // A file that cannot be read as suggestions gives no map, and its read error becomes the only
    // problem. This lets the fixtures for unreadable files and for bad words share one path.
    const auto map = TutorialSuggestions::read(file, error);
    if (!map) return {error};
    return WordDataCheck::suggestions(*map, playerLists(), forbiddenWords(), kMinSuggestions,
                                      kMaxSuggestionLength);
}

TEST(TutorialAutocompletes, ShippedSuggestionsAreShortValidWordsForEveryLetter) {
    const auto problems =
        checkFile(std::filesystem::path(WG_ASSET_SOURCE_DIR) / "tutorial_autocompletes.plist");
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(TutorialAutocompletes, TheCheckCatchesEachKindOfBrokenFile) {
    expectEachFixtureFails(
        {
            {"tutorial_missing_letter.plist", "suggestions b: missing"},
            {"tutorial_too_few.plist", "suggestions a: only 2 words"},
            {"tutorial_too_long.plist", "\"aardvarks\" is too long"},
            {"tutorial_not_a_word.plist", "\"bee\" is not a word of its letter"},
            {"tutorial_forbidden.plist", "\"asshole\" is forbidden"},
            {"tutorial_not_dict.plist", "the root is not a dictionary"},
            {"tutorial_bad_value.plist", "the value of \"a\" is not an array"},
            {"tutorial_broken.plist", "not a property list"},
            {"missing.plist", "cannot open"},
        },
        checkFile);
}

}  // namespace
