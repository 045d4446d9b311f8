/*
 * Builds labels whose font, alignment and middle anchor are set before the text; setColor goes to
 * the text colour with alpha 255, replacing any alpha set earlier.
 */
#include "core/VLabel.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kOpaque = 255;

}  // namespace

VLabel* VLabel::create(const std::string& text, float size, bool bold) {
    auto* label = initAndAutorelease(new VLabel());
    label->setTTFConfig(bold ? kBoldFont : kRegularFont, size);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setString(text);
    return label;
}

void VLabel::setColor(const engine::Color3B& color) {
    setTextColor(engine::Color4B(color, kOpaque));
}
