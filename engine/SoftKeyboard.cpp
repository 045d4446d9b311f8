/*
 * Routes typed text to at most one attached delegate and tells the observer when input opens or
 * closes. attached_ is updated before the callbacks run, so they see the new state.
 */
#include "engine/input/SoftKeyboard.h"

#include "engine/input/ImeDelegate.h"

namespace engine {

SoftKeyboard& SoftKeyboard::getInstance() {
    static SoftKeyboard keyboard;
    return keyboard;
}

bool SoftKeyboard::attach(ImeDelegate* input) {
    if (!input) return false;
    if (attached_ == input) return true;
    // Asked before the current delegate is detached, so a refusal leaves that one in place. A
    // successful switch tells the observer false, then true.
    if (!input->canAttachWithIME()) return false;
    if (attached_ && !detach(attached_)) return false;
    attached_ = input;
    input->didAttachWithIME();
    if (observer_) observer_(true);
    return true;
}

bool SoftKeyboard::detach(ImeDelegate* input) {
    if (!input || attached_ != input || !input->canDetachWithIME()) return false;
    attached_ = nullptr;
    input->didDetachWithIME();
    if (observer_) observer_(false);
    return true;
}

// Unlike detach, this calls nothing on the delegate and cannot be refused.
void SoftKeyboard::forget(ImeDelegate* input) {
    if (!input || attached_ != input) return;
    attached_ = nullptr;
    if (observer_) observer_(false);
}

void SoftKeyboard::insertText(const std::string& text) {
    if (attached_ && !text.empty()) attached_->insertText(text);
}

void SoftKeyboard::deleteBackward() {
    if (attached_) attached_->deleteBackward();
}

}  // namespace engine
