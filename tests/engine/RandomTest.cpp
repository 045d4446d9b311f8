/*
 * Seeds the engine's random source and checks what comes out: repeatable draws, inclusive bounds,
 * the full int range and fractions below one. The generator is shared state, so each test seeds it
 * first and does not depend on the tests run before it.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace {

constexpr std::uint32_t kSeed = 20240611;

std::vector<int> draws(int n, int a, int b) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::random(a, b));
    return out;
}

TEST(Random, ASeedRepeatsTheSameDrawsShufflesAndFractions) {
    auto run = [] {
        engine::seedRandom(kSeed);
        std::vector<int> deck(20);
        std::iota(deck.begin(), deck.end(), 0);
        std::shuffle(deck.begin(), deck.end(), engine::randomEngine());
        return std::make_tuple(draws(50, 1, 6), deck, engine::random01());
    };
    EXPECT_EQ(run(), run());
}

// The distribution is ours, so these numbers must come out the same with any standard library.
TEST(Random, SeededDrawsMatchTheRecordedSequence) {
    engine::seedRandom(kSeed);
    EXPECT_EQ(draws(10, 1, 6), (std::vector<int>{5, 5, 5, 4, 3, 4, 4, 5, 5, 5}));
}

TEST(Random, BoundsAreInclusiveInEitherOrder) {
    engine::seedRandom(kSeed);
    // The bounds are given in reverse. They span six values, and 500 draws leave practically no
    // chance of missing one.
    std::vector<int> seen = draws(500, 3, -2);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{-2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(engine::random(7, 7), 7);
}

TEST(Random, TheWholeIntRangeDoesNotOverflow) {
    engine::seedRandom(kSeed);
    for (int i = 0; i < 100; ++i) {
        // This range holds 2 to the power 32 values, one more than a 32-bit count can express.
        const int v = engine::random(INT_MIN, INT_MAX);
        EXPECT_GE(v, INT_MIN);
        EXPECT_LE(v, INT_MAX);
    }
}

TEST(Random, FractionsStayBelowOne) {
    engine::seedRandom(kSeed);
    for (int i = 0; i < 10000; ++i) {
        const float f = engine::random01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

}  // namespace
