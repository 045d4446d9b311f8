// RewardText: the line that names a daily challenge's reward, "Rewards N AutoCompletes", with the
// number picked out in the game's red; the challenge cards and the reward dialog show it.
//
// Thread rules: main thread only.
#pragma once

#include <string>

class VLabel;

class RewardText {
public:
    // The number is coloured for at most this many digits.
    static constexpr int kMaxColouredDigits = 3;

    static std::string text(int rewards);
    // An autoreleased label of the text in the regular weight at size, its number coloured.
    static VLabel* create(int rewards, float size);
};
