#include "engine/TextField.h"

#include "engine/SoftKeyboard.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

constexpr char kLineFeed = '\n';

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize) {
    auto* field = initAndAutorelease(new TextField());
    field->placeholder_ = placeholder;
    field->label_ = Label::createWithTTF("", fontFile, fontSize);
    field->label_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    field->addChild(field->label_);
    field->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    field->refresh();
    return field;
}

TextField::~TextField() {
    SoftKeyboard::instance().forget(this);
}

void TextField::refresh() {
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    setContentSize(label_->getContentSize());
}

void TextField::setString(const std::string& text) {
    text_ = maxLength_ > 0 ? utf8::prefix(text, maxLength_) : text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

bool TextField::attachWithIME() {
    return SoftKeyboard::instance().attach(this);
}

bool TextField::detachWithIME() {
    return SoftKeyboard::instance().detach(this);
}

bool TextField::isAttachedWithIME() const {
    return SoftKeyboard::instance().getAttached() == this;
}

bool TextField::canAttachWithIME() {
    return !delegate_ || !delegate_->onTextFieldAttachWithIME(this);
}

bool TextField::canDetachWithIME() {
    return !delegate_ || !delegate_->onTextFieldDetachWithIME(this);
}

void TextField::insertText(const std::string& text) {
    if (delegate_ && delegate_->onTextFieldInsertText(this, text.c_str(), text.size())) return;
    const std::size_t lineFeed = text.find(kLineFeed);
    std::string inserted = text.substr(0, lineFeed);
    if (maxLength_ > 0) {
        const std::size_t have = utf8::length(text_);
        inserted = have >= maxLength_ ? std::string() : utf8::prefix(inserted, maxLength_ - have);
    }
    if (!inserted.empty()) {
        text_ += inserted;
        refresh();
    }
    if (lineFeed != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    const std::string last = utf8::lastLetter(text_);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, last.c_str(), last.size())) return;
    text_.erase(text_.size() - last.size());
    refresh();
}

void TextField::onExit() {
    // A field leaving the screen cannot be typed into.
    SoftKeyboard::instance().forget(this);
    Node::onExit();
}

}  // namespace engine
