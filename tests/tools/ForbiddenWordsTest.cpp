/*
 * Pins down the two ways a word is judged against one shared list of three entries: a whole word
 * with its endings stripped once, and a plain substring search for names.
 */
#include <gtest/gtest.h>

#include "tools/wordlists/ForbiddenWords.h"

namespace wordtools {
namespace {

// Neutral stand-ins: a three-letter entry shows every stem, a two-letter one the length floor.
const ForbiddenWords kForbidden({"zap", "qu", "grok"});

TEST(ForbiddenWords, CatchesTheEntriesAndTheirStemsOneLevelDeep) {
    struct Case {
        const char* word;
        bool forbidden;
    };
    // "zapings" passes because stripping its "s" leaves "zaping", which is not stemmed again;
    // "qus" passes because three letters are too few to stem.
    const Case cases[] = {
        {"zap", true},     {"zaping", true},   {"zapers", true}, {"zaper", true},
        {"zaped", true},   {"zapes", true},    {"zapr", true},   {"zaps", true},
        {"zapy", false},   {"zapings", false}, {"zapz", false},  {"za", false},
        {"qu", true},      {"qus", false},     {"qur", false},   {"grokking", false},
        {"groking", true}, {"groks", true},    {"agrok", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kForbidden.isForbidden(c.word), c.forbidden) << c.word;
}

TEST(ForbiddenWords, FindsAnEntryAnywhereInAName) {
    EXPECT_TRUE(kForbidden.occursIn("mrzapper"));
    EXPECT_TRUE(kForbidden.occursIn("qu"));
    EXPECT_FALSE(kForbidden.occursIn("zaq"));
    // With no entries there is nothing to find.
    EXPECT_FALSE(ForbiddenWords({}).occursIn("anything"));
}

}  // namespace
}  // namespace wordtools
