#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "progression/ChallengeRandom.h"
#include "progression/DailyChallenge.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using progressiontest::Definition;
using progressiontest::ProgressionFixture;

// Rolls as scripted, in order; a shuffle keeps the list as it is or reverses it, so which element
// of a bucket is chosen shows in the result.
class ScriptedRandom : public ChallengeRandom {
public:
    ScriptedRandom(std::vector<int> rolls, bool reverse)
        : rolls_(std::move(rolls)), reverse_(reverse) {}

    int roll() override {
        EXPECT_LT(used_, rolls_.size()) << "more rolls than scripted";
        return used_ < rolls_.size() ? rolls_[used_++] : kLowestRoll;
    }
    void shuffle(std::vector<int>& list) override {
        if (reverse_) std::reverse(list.begin(), list.end());
    }
    std::size_t used() const { return used_; }

private:
    std::vector<int> rolls_;
    bool reverse_;
    std::size_t used_ = 0;
};

// rarities: one letter per definition: c common, r rare, l legendary, x "epic", - none.
struct DrawCase {
    const char* name;
    std::string rarities;
    std::vector<int> completed;
    bool firstDraw;
    std::vector<int> rolls;
    bool reverse;
    std::vector<int> drawn;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Definition> withRarities(const std::string& letters) {
    std::vector<Definition> definitions;
    for (const char letter : letters) {
        Definition d{"play_new_words", 3};
        d.rarity = letter == 'c'   ? "common"
                   : letter == 'r' ? "rare"
                   : letter == 'l' ? "legendary"
                   : letter == 'x' ? "epic"
                                   : "";
        definitions.push_back(d);
    }
    return definitions;
}

class ChallengeDraw : public ProgressionFixture, public testing::WithParamInterface<DrawCase> {};

TEST_P(ChallengeDraw, ChoosesBy) {
    const DrawCase& c = GetParam();
    define(withRarities(c.rarities));
    for (const int index : c.completed) DailyChallenge::setChallengeCompleted(index, false);
    store()->setBoolForKey(DailyChallenge::kFirstSlotKey, c.firstDraw);

    ScriptedRandom random(c.rolls, c.reverse);
    EXPECT_EQ(DailyChallenge::drawNewChallenges(random), c.drawn);
    EXPECT_EQ(random.used(), c.rolls.size()) << "fewer rolls made than scripted";
    EXPECT_EQ(DailyChallenge::s_ChallengesIndexes, c.drawn);
    EXPECT_EQ(DailyChallenge::getActiveChallenges(), c.drawn);
    EXPECT_FALSE(store()->getBoolForKey(DailyChallenge::kFirstSlotKey, true));
}

std::string manyCommons(int n) {
    return std::string(static_cast<std::size_t>(n), 'c');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeDraw,
    testing::Values(
        // 1 to 79 common, 80 to 98 rare, 99 and 100 legendary.
        DrawCase{"EachRarityByItsRoll", "ccrrll", {}, false, {50, 85, 99}, false, {0, 2, 4}},
        DrawCase{"RollBoundaries", "ccrrll", {}, false, {79, 80, 98}, false, {0, 2, 3}},
        DrawCase{"HundredIsLegendary", "ccrrll", {}, false, {100, 99, 1}, false, {4, 5, 0}},
        // The bucket is shuffled before its first element is taken.
        DrawCase{"FirstOfTheShuffledBucket", "cccrl", {}, false, {1, 1, 80}, true, {2, 0, 3}},
        DrawCase{"CommonRollFallsToRare", "rrl", {}, false, {10, 10, 99}, false, {0, 1, 2}},
        DrawCase{"CommonRollWithNoCommonNorRare", "ll", {}, false, {10, 99}, false, {0, 1}},
        // Rolls that choose nothing leave the rest to the fill, which takes the remaining
        // candidates shuffled together, commons first.
        DrawCase{"RareRollWithNoRareChoosesNothing",
                 "cccl",
                 {},
                 false,
                 {85, 85, 1, 99},
                 false,
                 {0, 3, 1}},
        DrawCase{"LegendaryRollWithNoLegendaryChoosesNothing",
                 "ccr",
                 {},
                 false,
                 {99, 99, 100},
                 false,
                 {0, 1, 2}},
        DrawCase{"FillIsShuffled", "ccrl", {}, false, {99, 99, 99, 99}, true, {3, 2, 1}},
        // At most as many rolls as candidates.
        DrawCase{"TwoCommonsOnly", "cc", {}, false, {85, 5}, false, {0, 1}},
        DrawCase{"CompletedLeftOut", "ccccc", {0, 2}, false, {1, 1, 1}, false, {1, 3, 4}},
        DrawCase{"AllCompletedGivesAnEmptySet", "cr", {0, 1}, false, {}, false, {}},
        DrawCase{
            "OtherRaritiesDrawnWithLegendary", "cx-", {}, false, {100, 99, 1}, false, {1, 2, 0}},
        DrawCase{"NoDefinitions", "", {}, false, {}, false, {}},
        // The first draw of an installation rolls as any other, then gives the first set.
        DrawCase{
            "FirstDrawGivesTheFirstSet", manyCommons(40), {}, true, {1, 1, 1}, true, {34, 35, 36}},
        // A file too short to hold the first set keeps the drawn set.
        DrawCase{
            "FirstSetNeedsItsDefinitions", manyCommons(36), {}, true, {1, 1, 1}, false, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressionFixture, TheDrawnSetStartsCountingAtZeroAndExpiresTonight) {
    define({{"play_new_words", 5}, {"ends_with", 2, "s"}, {"login"}, {"starts_with", 4, "b"}});
    store()->setBoolForKey(DailyChallenge::kFirstSlotKey, false);
    DailyChallenge::updateProgress(3, 2);
    ScriptedRandom random({1, 1, 1}, true);
    ASSERT_EQ(DailyChallenge::drawNewChallenges(random), (std::vector<int>{3, 0, 2}));

    EXPECT_EQ(store()->getStringForKey(DailyChallenge::kActiveChallengesKey), "[3,0,2]");
    EXPECT_EQ(DailyChallenge::s_ChallengesActions,
              (std::vector<std::string>{"starts_with", "play_new_words", "login"}));
    EXPECT_EQ(DailyChallenge::getProgress(3), 0);
    EXPECT_FALSE(DailyChallenge::isChallengesExpired());
    EXPECT_EQ(hostCalls("scheduleDailyChallengeExpirePush").size(), 1u);
}

TEST_F(ProgressionFixture, ASeedRepeatsTheDraw) {
    DailyChallenge::start();
    store()->setBoolForKey(DailyChallenge::kFirstSlotKey, false);
    std::vector<std::vector<int>> draws;
    for (const std::uint32_t seed : {11u, 11u, 12u, 13u, 14u}) {
        engine::seedRandom(seed);
        draws.push_back(DailyChallenge::drawNewChallenges());
        EXPECT_EQ(draws.back().size(), DailyChallenge::kSetSize);
    }
    EXPECT_EQ(draws[0], draws[1]);
    // Other seeds do not all give that same set.
    EXPECT_TRUE(draws[2] != draws[0] || draws[3] != draws[0] || draws[4] != draws[0]);
}

}  // namespace
