/*
 * A one-line text field with a movable caret, drawn by a label and a caret sprite. input(),
 * backspace() and setText() change text_ and caret_, then call updateText(), which redraws the
 * label and has updateSeakerSprite() place the caret; touches reach it through handleClick().
 * caret_ is the index of the letter the caret follows, or kCaretAtEnd, and it counts letters, not
 * bytes. Methods that use caret_ as an index into text_ call normaliseCaret() first, as the text
 * may have become shorter.
 */
#include "match/EditableLabel.h"

#include <algorithm>

#include "core/VLabel.h"
#include "engine/base/Utf8.h"
#include "engine/ui/Label.h"

namespace {

constexpr float kLabelHeightShare = 0.52f;
constexpr float kCaretY = 50;
// Room for the caret after the last letter.
constexpr float kTrailingSpace = 30;
// The caret stands this far right of the letter it follows.
constexpr float kCaretGap = 2;
constexpr std::uint8_t kCaretDim = 10;
constexpr std::uint8_t kCaretBright = 255;

int letterCount(const std::string& text) {
    return static_cast<int>(engine::utf8::length(text));
}

// The byte offset of the letter `letters` of text (its size past the last letter).
std::size_t byteOffset(const std::string& text, int letters) {
    return engine::utf8::prefix(text, static_cast<std::size_t>(letters)).size();
}

// Letters can take several bytes, so the range runs between two letter offsets: in "añb", index 1
// gives the offsets 1 and 3, and both bytes of "ñ" go.
void eraseLetter(std::string& text, int index) {
    const std::size_t from = byteOffset(text, index);
    text.erase(from, byteOffset(text, index + 1) - from);
}

}  // namespace

EditableLabel* EditableLabel::create(float maxWidth) {
    return initAndAutorelease(new EditableLabel(maxWidth));
}

bool EditableLabel::init() {
    if (!engine::Sprite::init()) return false;
    setContentSize(engine::Size(maxWidth_, static_cast<float>(height_)));
    setAnchorPoint(engine::Vec2(0, 0.5f));

    textLabel_ = engine::Label::createWithTTF("", VLabel::kRegularFont, kFontSize);
    textLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
    textLabel_->setTextColor(engine::Color4B::BLACK);
    textLabel_->setPosition(0, height_ * kLabelHeightShare);
    addChild(textLabel_);

    caretSprite_ = engine::Sprite::createWithSpriteFrameName(kCaretPicture);
    caretSprite_->setVisible(false);
    addChild(caretSprite_);
    return true;
}

void EditableLabel::input(const std::string& letter) {
    if (letter.empty()) return;
    normaliseCaret();
    std::string next = text_;
    int nextCaret = caret_;
    if (caret_ == kCaretAtEnd) {
        // The first letter of a turn stands for the whole word, which starts with the start letter.
        if (text_.empty() && !letter.starts_with(startLetter_)) next = startLetter_;
        next += letter;
    } else {
        // The insertion point is right after the letter the caret follows: "chat" with caret_ 1
        // and input "e" is cut at offset 2 and becomes "cheat", and caret_ moves to 2, behind the
        // new letter.
        next.insert(byteOffset(text_, caret_ + 1), letter);
        nextCaret = caret_ + letterCount(letter);
    }

    // Measured as it would be drawn, so no input of any length takes the text past the maximum.
    const std::string shown = textLabel_->getString();
    textLabel_->setString(next);
    const bool tooWide = textLabel_->getContentSize().width > maxWidth_;
    // The label gets back what it showed before, which may be the placeholder and not text_. Input
    // that is too wide is dropped whole, with text_ and caret_ unchanged.
    textLabel_->setString(shown);
    if (tooWide) return;

    text_ = std::move(next);
    caret_ = nextCaret;
    updateText();
}

bool EditableLabel::backspace() {
    const int length = letterCount(text_);
    if (length == 0) {
        caret_ = kCaretAtEnd;
        return false;
    }
    normaliseCaret();
    if (caret_ == kCaretAtEnd) {
        eraseLetter(text_, length - 1);
    } else {
        eraseLetter(text_, caret_);
        // Held at 0 because normaliseCaret() reads a negative index as the end of the text.
        // Normally the caret steps back with the erased letter: "chat" with caret_ 1 becomes "cat"
        // with caret_ 0.
        caret_ = std::max(caret_ - 1, 0);
    }
    // length was counted before the erase, so length - 1 is the present count. Erasing a lone
    // letter at caret_ 0 compares 0 with 0 and sends the caret to the end.
    if (caret_ >= length - 1) caret_ = kCaretAtEnd;
    updateText();
    return true;
}

// Keeps the caret where it was if the new text still reaches that far: caret_ 2 stays for "cart"
// but becomes the end for "go".
void EditableLabel::setText(const std::string& text) {
    dragging_ = false;
    text_ = text;
    normaliseCaret();
    updateText();
}

void EditableLabel::updateText() {
    textLabel_->setString(text_);
    textLabel_->setTextColor(engine::Color4B::BLACK);
    // The placeholder is put in the label only; text_ stays empty. This is why shownLength() can
    // be 1 while letterCount(text_) is 0.
    if (text_.empty()) {
        textLabel_->setString(startLetter_);
        textLabel_->setTextColor(engine::Color4B(kPlaceholderColor, 255));
        caretSprite_->setVisible(false);
        caret_ = kCaretAtEnd;
    }
    setContentSize(engine::Size(textLabel_->getContentSize().width + kTrailingSpace,
                                static_cast<float>(height_)));
    updateSeakerSprite();
}

void EditableLabel::updateSeakerSprite() {
    // One or two letters leave nothing to move the caret between.
    if (shownLength() <= 2) {
        caretSprite_->setVisible(false);
        return;
    }
    const float labelX = caret_ == kCaretAtEnd ? textLabel_->getContentSize().width
                                               : textLabel_->getLetterRect(caret_).getMaxX();
    const float x = textLabel_->getNodeToParentTransform().apply(engine::Vec2(labelX, 0)).x;
    caretSprite_->setVisible(true);
    caretSprite_->setPosition(x + kCaretGap, kCaretY);
    if (dragging_) {
        caretSprite_->setOpacity(kCaretBright);
    } else {
        // Each call outside a drag flips the opacity between 10 and 255, so repeated calls make
        // the caret blink. During a drag it stays bright.
        caretSprite_->setOpacity(caretSprite_->getOpacity() == kCaretDim ? kCaretBright
                                                                         : kCaretDim);
    }
}

bool EditableLabel::handleTochEvent(int type, const engine::Vec2& point) {
    if (shownLength() < 2 || type == kTouchUp) {
        dragging_ = false;
        return false;
    }
    if (type == kTouchDown) {
        dragging_ = true;
        handleClick(point);
        return true;
    }
    // A drag counts only after a touch down that set dragging_; one that began elsewhere is not
    // consumed.
    if (type == kTouchDrag && dragging_) {
        handleClick(point);
        return true;
    }
    return false;
}

// Walks the letters from the left and leaves the caret after the last one whose middle lies left
// of the touch. With four letters 20 wide, the middles are 10, 30, 50 and 70: a touch at 45 passes
// two letters and gives caret_ 1, a touch at 75 passes all four and gives kCaretAtEnd.
void EditableLabel::handleClick(const engine::Vec2& point) {
    const int shown = shownLength();
    if (shown < 2) return;
    const float x = textLabel_->convertToNodeSpace(point).x;
    for (int i = 0; i < shown; ++i) {
        const engine::Rect letter = textLabel_->getLetterRect(i);
        if (letter.getMidX() >= x) {
            // The start letter keeps its place in front: a touch never puts the caret behind it.
            if (caret_ == 0) caret_ = 1;
            break;
        }
        caret_ = i == shown - 1 ? kCaretAtEnd : i;
    }
    normaliseCaret();
    updateSeakerSprite();
}

// The colour lasts until the next updateText(), which sets black or the placeholder colour again.
void EditableLabel::setColor(const engine::Color4B& color) {
    textLabel_->setTextColor(color);
}

int EditableLabel::shownLength() const {
    return textLabel_->getStringLength();
}

// Valid indexes run from 0 to one less than the letter count, so for three letters 2 stays and 3
// becomes the end; an empty text leaves only kCaretAtEnd.
void EditableLabel::normaliseCaret() {
    if (caret_ < 0 || caret_ >= letterCount(text_)) caret_ = kCaretAtEnd;
}
