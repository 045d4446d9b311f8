// VKeyboardMetrics: the keyboard's layout figures for each of the five screen types, so that the
// keys fill the width of every screen shape and the input line stops where the enter key begins.
//
// Thread rules: constant data.
#pragma once

#include <array>

namespace keyboard_metrics {

struct Metrics {
    float keyboardScale;
    // The background, the input field and the timer bar; the suggestion strip horizontally.
    float panelScale;
    // The auto-complete button.
    float buttonScale;
    float inputLineX;
    float enterKeyX;
    float leftSuggestionX;
    float rightSuggestionX;
    float typingBubbleY;
    float inputLineMaxWidth;
};

inline constexpr int kScreenTypes = 5;
inline constexpr float kMiddleSuggestionX = 420;

inline constexpr std::array<Metrics, kScreenTypes> kByScreenType = {{
    {1.05f, 0.953f, 0.9f, 76, 734, 170, 670, 584, 590},
    {1.05f, 0.953f, 0.9f, 76, 734, 170, 670, 584, 590},
    {1.05f, 0.953f, 0.9f, 76, 734, 170, 670, 584, 590},
    {1.0f, 1.0f, 1.0f, 60, 750, 160, 680, 586, 630},
    {0.955f, 1.05f, 0.95f, 40, 770, 150, 690, 586, 670},
}};

// screenType must be 0 to 4.
inline const Metrics& forScreen(int screenType) {
    return kByScreenType[static_cast<std::size_t>(screenType)];
}

}  // namespace keyboard_metrics
