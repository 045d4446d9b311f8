/*
 * Ties an InputText, which holds the text and its limits, to a Label that shows it and to the
 * SoftKeyboard that feeds it. Setters and edits change input_ first and then call refresh, which
 * brings the label and the node's size into line. The ImeDelegate overrides consult the delegate
 * before acting, and a true answer from it means refusal.
 */
#include "engine/input/TextField.h"

#include "engine/input/SoftKeyboard.h"

namespace engine {

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize) {
    auto* field = initAndAutorelease(new TextField());
    field->input_.setPlaceholder(placeholder);
    // The label has to exist before refresh runs, because refresh draws into it and reads its
    // size.
    field->label_ = Label::createWithTTF("", fontFile, fontSize);
    field->label_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    field->addChild(field->label_);
    field->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    field->refresh();
    return field;
}

TextField::~TextField() {
    // The keyboard may still hold this pointer, which would dangle once the field is gone.
    SoftKeyboard::getInstance().forget(this);
}

void TextField::refresh() {
    input_.showOn(label_);
    setContentSize(label_->getContentSize());
}

void TextField::setString(const std::string& text) {
    input_.setText(text);
    refresh();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    input_.setPlaceholder(placeholder);
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    input_.setPlaceholderColor(color);
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    input_.setTextColor(color);
    refresh();
}

bool TextField::attachWithIME() {
    return SoftKeyboard::getInstance().attach(this);
}

bool TextField::detachWithIME() {
    return SoftKeyboard::getInstance().detach(this);
}

bool TextField::isAttachedWithIME() const {
    return SoftKeyboard::getInstance().getAttached() == this;
}

bool TextField::canAttachWithIME() {
    // Without a delegate the answer is yes. The negation is needed because the delegate returns
    // true to refuse.
    return !delegate_ || !delegate_->onTextFieldAttachWithIME(this);
}

bool TextField::canDetachWithIME() {
    return !delegate_ || !delegate_->onTextFieldDetachWithIME(this);
}

void TextField::insertText(const std::string& text) {
    // The delegate sees the text as typed, before it is cut to the maximum length. Its refusal
    // drops everything, including the closing of the keyboard on a line feed.
    if (delegate_ && delegate_->onTextFieldInsertText(this, text.c_str(), text.size())) return;
    const std::string inserted = input_.fitting(text);
    if (!inserted.empty()) {
        input_.append(inserted);
        refresh();
    }
    // Searches the original text, since the line feed is not part of what was inserted. "ab"
    // followed by a line feed therefore adds the letters that fit and then closes the keyboard.
    if (text.find(InputText::kLineFeed) != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    // With no text left the delegate is not asked. The length it gets otherwise counts bytes, not
    // letters.
    const std::string last = input_.lastLetter();
    if (last.empty()) return;
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, last.c_str(), last.size())) return;
    input_.removeLastLetter();
    refresh();
}

void TextField::onExit() {
    // A field leaving the screen cannot be typed into.
    SoftKeyboard::getInstance().forget(this);
    Node::onExit();
}

}  // namespace engine
