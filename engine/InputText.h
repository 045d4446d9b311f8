// InputText: what a text input holds and shows: its text, kept within a maximum length (letters;
// 0 for none), and the placeholder shown in its own colour while the text is empty. TextField
// and EditBox share it, so both count, cut and show text the same way.
//
// Thread rules: main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "engine/ui/Label.h"

namespace engine {

class InputText {
public:
    static constexpr char kLineFeed = '\n';

    // Cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // The part of typed text that fits: up to a line feed and within the maximum length.
    std::string fitting(const std::string& typed) const;
    void append(const std::string& text) { text_ += text; }
    // "" when the text is empty.
    std::string lastLetter() const;
    void removeLastLetter();
    void setMaxLength(std::size_t letters) { maxLength_ = letters; }
    std::size_t getMaxLength() const { return maxLength_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    const std::string& getPlaceholder() const { return placeholder_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    void setPlaceholderColor(const Color4B& color) { placeholderColor_ = color; }
    // The text, or the placeholder while it is empty, in its colour.
    void showOn(Label* label) const;

private:
    std::string text_;
    std::string placeholder_;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_{127, 127, 127, 255};
    std::size_t maxLength_ = 0;
};

}  // namespace engine
