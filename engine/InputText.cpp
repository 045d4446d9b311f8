/*
 * Cuts text to the maximum length in whole letters, both when it is set and when it is typed, and
 * gives a label either the text or the placeholder.
 */
#include "engine/input/InputText.h"

#include "engine/base/Utf8.h"

namespace engine {

void InputText::setText(const std::string& text) {
    text_ = maxLength_ > 0 ? utf8::prefix(text, maxLength_) : text;
}

std::string InputText::fitting(const std::string& typed) const {
    const std::string line = typed.substr(0, typed.find(kLineFeed));
    if (maxLength_ == 0) return line;
    const std::size_t have = utf8::length(text_);
    // setMaxLength() does not cut existing text, so have can exceed the limit and the unsigned
    // subtraction would wrap.
    return have >= maxLength_ ? std::string() : utf8::prefix(line, maxLength_ - have);
}

std::string InputText::lastLetter() const {
    return utf8::lastLetter(text_);
}

void InputText::removeLastLetter() {
    // Empty text erases nothing.
    text_.erase(text_.size() - lastLetter().size());
}

void InputText::showOn(Label* label) const {
    const bool empty = text_.empty();
    label->setString(empty ? placeholder_ : text_);
    label->setTextColor(empty ? placeholderColor_ : textColor_);
}

}  // namespace engine
