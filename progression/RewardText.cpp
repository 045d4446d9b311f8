/*
 * Builds the reward sentence and colours its number letter by letter. create finds the number by
 * the length of the text before it, so text and create have to keep using the same kBefore.
 */
#include "progression/RewardText.h"

#include <algorithm>

#include "core/VLabel.h"

namespace {

constexpr const char* kBefore = "Rewards ";
constexpr const char* kAfter = " AutoCompletes";
constexpr float kLetterSpacing = -0.5f;
const engine::Color3B kTextColor(0, 0, 0);
const engine::Color3B kNumberColor(254, 51, 80);

}  // namespace

std::string RewardText::text(int rewards) {
    return kBefore + std::to_string(rewards) + kAfter;
}

VLabel* RewardText::create(int rewards, float size) {
    VLabel* label = VLabel::create(text(rewards), size, false);
    label->setAdditionalKerning(kLetterSpacing);
    const int first = static_cast<int>(std::char_traits<char>::length(kBefore));
    // For 12 rewards the number starts at letter 8 and letters 8 and 9 are coloured; for 1234 the
    // fourth digit keeps the text colour.
    const int digits =
        std::min(static_cast<int>(std::to_string(rewards).size()), kMaxColouredDigits);
    // The letters carry the colours: the label's own colour multiplies into every letter.
    for (int i = 0; i < label->getStringLength(); ++i) {
        label->setLetterColor(i, i >= first && i < first + digits ? kNumberColor : kTextColor);
    }
    return label;
}
