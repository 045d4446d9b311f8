/*
 * Joins an InputText, which holds the text and its rules, to a label and one or two background
 * pictures. The soft keyboard calls the box back with typed text and with the start and end of
 * editing; the box changes the InputText, redraws through refresh() and then tells the delegate.
 * Whether the box is being edited is not stored: it is asked of the keyboard each time. The box
 * must be forgotten by the keyboard before it leaves the scene or dies.
 */
#include "engine/input/EditBox.h"

#include "engine/input/SoftKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/FontCache.h"

namespace engine {

namespace {

constexpr float kDefaultFontSize = 24;
constexpr float kTextInset = 8;

NineSliceSprite* background(const std::string& picture, const Size& size) {
    NineSliceSprite* sprite = NineSliceSprite::create(picture);
    sprite->setPreferredSize(size);
    // Anchored at the bottom left, so at position zero the picture covers the box exactly.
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
    // With the middle-left anchor this centres the text vertically: a box 40 high puts it at (8,
    // 20).
    box->label_->setPosition(kTextInset, size.height / 2);
    box->addChild(box->label_, 1);
    box->refresh();
    return box;
}

EditBox::~EditBox() {
    SoftKeyboard::getInstance().forget(this);
}

// Must follow every change to input_ or to the editing state, because the label does not follow
// them by itself. Without a second picture the normal one stays visible.
void EditBox::refresh() {
    input_.showOn(label_);
    const bool editing = isEditing();
    if (pressed_) {
        pressed_->setVisible(editing);
        normal_->setVisible(!editing);
    }
}

void EditBox::setText(const std::string& text) {
    input_.setText(text);
    refresh();
}

void EditBox::setPlaceHolder(const std::string& placeholder) {
    input_.setPlaceholder(placeholder);
    refresh();
}

void EditBox::setFont(const std::string& fontFile, float fontSize) {
    label_->setTTFConfig(fontFile, fontSize);
}

void EditBox::setFontColor(const Color4B& color) {
    input_.setTextColor(color);
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    input_.setPlaceholderColor(color);
    refresh();
}

void EditBox::openKeyboard() {
    SoftKeyboard::getInstance().attach(this);
}

void EditBox::closeKeyboard() {
    SoftKeyboard::getInstance().detach(this);
}

bool EditBox::isEditing() const {
    return SoftKeyboard::getInstance().getAttached() == this;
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
    // Only the part that fits is added, and the delegate hears of a change only when something was
    // added.
    const std::string inserted = input_.fitting(text);
    if (!inserted.empty()) {
        input_.append(inserted);
        refresh();
        if (delegate_) delegate_->editBoxTextChanged(this, input_.getText());
    }
    // Looked for in the text as typed, not in the part that fitted, so return also works when the
    // box is full. The delegate hears of the return before the keyboard closes.
    if (text.find(InputText::kLineFeed) != std::string::npos) {
        if (delegate_) delegate_->editBoxReturn(this);
        closeKeyboard();
    }
}

void EditBox::deleteBackward() {
    // Deleting in an empty box is not reported as a change.
    if (input_.getText().empty()) return;
    input_.removeLastLetter();
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, input_.getText());
}

void EditBox::onEnter() {
    Node::onEnter();
    // A new listener is added on each enter and removed in onExit(), so they do not pile up and
    // none keeps a pointer to the box afterwards.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The touch is claimed only inside the box; with swallowing on, listeners behind it then do
    // not get it.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        return Rect(Vec2::ZERO, getContentSize()).containsPoint(convertTouchToNodeSpace(touch));
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        // Tested again on release, so sliding the finger off the box gives the tap up.
        if (Rect(Vec2::ZERO, getContentSize()).containsPoint(convertTouchToNodeSpace(touch)))
            openKeyboard();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
}

void EditBox::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    SoftKeyboard::getInstance().forget(this);
    Node::onExit();
}

}  // namespace engine
