// VLabel: the game's text label, in one rounded typeface of two weights, centred on its position.
// Colouring a VLabel colours its text at full opacity instead of tinting the node, so a label's
// colour never multiplies into the node colour that fades and cascades use.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/ui/Label.h"

class VLabel : public engine::Label {
public:
    static constexpr const char* kRegularFont = "fonts/MuseoSansRounded-900.ttf";
    static constexpr const char* kBoldFont = "fonts/MuseoSansRounded-1000.ttf";

    // Autoreleased.
    static VLabel* create(const std::string& text, float size, bool bold);

    void setColor(const engine::Color3B& color) override;

private:
    VLabel() = default;
};
