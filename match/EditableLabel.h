// EditableLabel: the keyboard's input line, the text the player is typing. It knows the turn's
// start letter: while nothing is typed it shows that letter in grey, and the first typed letter
// brings the start letter in front of it unless it is the start letter itself. A caret, moved by
// touching or dragging over the text, marks where letters go in and come out.
//
// Promises:
// - The text never grows wider than the maximum width: an input that would make it wider is
//   dropped whole, whatever its length, and nothing else changes.
// - The caret always names a letter of the text or the end (-1), whatever the text is replaced
//   by, so inserting and removing never reach outside the text.
// - Indices count letters (code points), the same letters the text label measures.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Label;
}

class EditableLabel : public engine::Sprite {
public:
    // handleTochEvent's touch phases.
    static constexpr int kTouchDown = 1;
    static constexpr int kTouchDrag = 2;
    static constexpr int kTouchUp = 3;
    // The caret after the last letter.
    static constexpr int kCaretAtEnd = -1;

    static constexpr float kFontSize = 50;
    static constexpr const char* kCaretPicture = "label_index.png";
    static constexpr engine::Color3B kPlaceholderColor{166, 166, 166};

    static EditableLabel* create(float maxWidth);

    bool init() override;

    // Adds the letters at the caret; refused when the resulting text would be wider than the
    // maximum width.
    void input(const std::string& letter);
    // Removes the letter before the caret; false when the text was empty.
    bool backspace();
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // Shows at the next redraw.
    void setStartingLetter(const std::string& letter) { startLetter_ = letter; }
    const std::string& getStartingLetter() const { return startLetter_; }
    void updateText();
    // Places the caret and blinks it; the keyboard calls it on its caret tick.
    void updateSeakerSprite();
    // type: kTouchDown, kTouchDrag or kTouchUp; point in world space (the touch's location).
    // True when the line follows the touch.
    bool handleTochEvent(int type, const engine::Vec2& point);
    // Puts the caret after the last letter whose centre lies left of the point (world space).
    void handleClick(const engine::Vec2& point);
    // The text's colour until the next redraw (the keyboard's error flash).
    using engine::Sprite::setColor;
    void setColor(const engine::Color4B& color);

    int getCaret() const { return caret_; }
    bool isDragging() const { return dragging_; }
    float getMaxWidth() const { return maxWidth_; }
    engine::Label* getTextLabel() const { return textLabel_; }
    engine::Sprite* getCaretSprite() const { return caretSprite_; }

private:
    explicit EditableLabel(float maxWidth) : maxWidth_(maxWidth) {}
    // Letters shown by the text label: the text, or the start letter standing in for it.
    int shownLength() const;
    // A caret past the last letter (left by a shorter text) means the end.
    void normaliseCaret();

    int height_ = 130;
    engine::Label* textLabel_ = nullptr;
    std::string text_;
    std::string startLetter_;
    float maxWidth_;
    int caret_ = kCaretAtEnd;
    bool dragging_ = false;
    engine::Sprite* caretSprite_ = nullptr;
};
