/*
 * Holds the forbidden-word list to two opposite demands: it must catch inflected forms and yet
 * spare ordinary words and names. The shipped list is checked first, then deliberately broken
 * fixtures show that the checker reports each kind of mistake.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/assets/WordDataFiles.h"

namespace {

using namespace worddata;
using wordtools::WordDataCheck;

std::vector<std::string> ordinaryNames() {
    std::ifstream in(kFixtures / "ordinary_names.txt");
    std::vector<std::string> names;
    for (std::string name; std::getline(in, name);) {
        if (!name.empty()) names.push_back(name);
    }
    // Without names the check against them would pass whatever the list held.
    EXPECT_FALSE(names.empty());
    return names;
}

TEST(BadWords, ShippedListIsLowerCaseAndSparesOrdinaryNames) {
    const auto problems =
        WordDataCheck::forbiddenEntries(readWords(kForbiddenFile), ordinaryNames());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(BadWords, InflectionsAreCaughtThroughTheStemsOrListedThemselves) {
    for (const char* word : {"fucking", "fuckers", "bitches", "shitty", "shitting", "sluts",
                             "pissed", "motherfuckers", "bullshitter"}) {
        EXPECT_TRUE(forbiddenWords().isForbidden(word)) << word;
    }
    // Harmless words that contain a shorter rude-looking run of letters, such as "classic".
    for (const char* word : {"classic", "scrape", "document", "cocoon", "mishap"}) {
        EXPECT_FALSE(forbiddenWords().isForbidden(word)) << word;
    }
}

TEST(BadWords, TheCheckCatchesEachKindOfBrokenList) {
    const auto names = ordinaryNames();
    expectEachFixtureFails(
        {
            {"badwords_empty_list.json", "the list is empty"},
            {"badwords_empty_entry.json", "\"\" is not lower-case letters a to z"},
            {"badwords_upper.json", "\"Fuck\" is not lower-case letters a to z"},
            {"badwords_name_part.json", "\"ass\" rejects the ordinary name \"Cassandra\""},
        },
        [&](const auto& file) { return WordDataCheck::forbiddenEntries(readWords(file), names); });

    // A file that is no array already fails in the reader, so it is tested apart from the fixtures
    // that load.
    std::string error;
    EXPECT_FALSE(wordtools::WordFile::read(kFixtures / "badwords_not_array.json", error));
    EXPECT_NE(error.find("not a JSON array"), std::string::npos) << error;
}

}  // namespace
