// ChallengeRandom: where the draw of a new daily set takes its chance from. This class draws from
// the engine's shared generator, so a seeded run repeats its draws; tests derive from it to script
// each roll and shuffle.
//
// Thread rules: main thread only, like the shared generator.
#pragma once

#include <vector>

class ChallengeRandom {
public:
    static constexpr int kLowestRoll = 1;
    static constexpr int kHighestRoll = 100;

    virtual ~ChallengeRandom() = default;

    // A whole number from kLowestRoll to kHighestRoll, each equally likely.
    virtual int roll();
    // Puts the list in a random order.
    virtual void shuffle(std::vector<int>& list);
};
