#include "engine/EditBox.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FontCache.h"
#include "engine/SoftKeyboard.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

constexpr char kLineFeed = '\n';
constexpr float kDefaultFontSize = 24;
constexpr float kTextInset = 8;

NineSliceSprite* background(const std::string& picture, const Size& size) {
    NineSliceSprite* sprite = NineSliceSprite::create(picture);
    sprite->setPreferredSize(size);
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return sprite;
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalPicture,
                         const std::string& pressedPicture) {
    auto* box = initAndAutorelease(new EditBox());
    box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    box->setContentSize(size);
    box->normal_ = background(normalPicture, size);
    box->addChild(box->normal_);
    if (!pressedPicture.empty()) {
        box->pressed_ = background(pressedPicture, size);
        box->pressed_->setVisible(false);
        box->addChild(box->pressed_);
    }
    box->label_ = Label::createWithTTF("", FontCache::kFallbackFontFile, kDefaultFontSize);
    box->label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    box->label_->setPosition(kTextInset, size.height / 2);
    box->addChild(box->label_, 1);
    box->refresh();
    return box;
}

EditBox::~EditBox() {
    SoftKeyboard::instance().forget(this);
}

void EditBox::refresh() {
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? placeholderColor_ : fontColor_);
    const bool editing = isEditing();
    if (pressed_) {
        pressed_->setVisible(editing);
        normal_->setVisible(!editing);
    }
}

void EditBox::setText(const std::string& text) {
    text_ = maxLength_ > 0 ? utf8::prefix(text, maxLength_) : text;
    refresh();
}

void EditBox::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void EditBox::setFont(const std::string& fontFile, float fontSize) {
    label_->setTTFConfig(fontFile, fontSize);
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void EditBox::openKeyboard() {
    SoftKeyboard::instance().attach(this);
}

void EditBox::closeKeyboard() {
    SoftKeyboard::instance().detach(this);
}

bool EditBox::isEditing() const {
    return SoftKeyboard::instance().getAttached() == this;
}

void EditBox::didAttachWithIME() {
    refresh();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::didDetachWithIME() {
    refresh();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const std::string& text) {
    const std::size_t lineFeed = text.find(kLineFeed);
    std::string inserted = text.substr(0, lineFeed);
    if (maxLength_ > 0) {
        const std::size_t have = utf8::length(text_);
        inserted = have >= maxLength_ ? std::string() : utf8::prefix(inserted, maxLength_ - have);
    }
    if (!inserted.empty()) {
        text_ += inserted;
        refresh();
        if (delegate_) delegate_->editBoxTextChanged(this, text_);
    }
    if (lineFeed != std::string::npos) {
        if (delegate_) delegate_->editBoxReturn(this);
        closeKeyboard();
    }
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    text_.erase(text_.size() - utf8::lastLetter(text_).size());
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::onEnter() {
    Node::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        return Rect(Vec2::ZERO, getContentSize()).containsPoint(convertTouchToNodeSpace(touch));
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (Rect(Vec2::ZERO, getContentSize()).containsPoint(convertTouchToNodeSpace(touch)))
            openKeyboard();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
}

void EditBox::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    SoftKeyboard::instance().forget(this);
    Node::onExit();
}

}  // namespace engine
