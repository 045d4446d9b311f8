/*
 * Rolls and shuffles both advance the shared generator, so their order affects later draws.
 */
#include "progression/ChallengeRandom.h"

#include <algorithm>

#include "engine/base/Random.h"

int ChallengeRandom::roll() {
    return engine::random(kLowestRoll, kHighestRoll);
}

void ChallengeRandom::shuffle(std::vector<int>& list) {
    std::shuffle(list.begin(), list.end(), engine::randomEngine());
}
