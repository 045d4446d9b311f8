/*
 * Keeps buttons in insertion order and answers a touch with the first match, so the earlier entry
 * wins where boxes overlap.
 */
#include "core/ButtonList.h"

void ButtonList::pushBack(engine::Node* button) {
    // Null is dropped here, which lets hit and contains dereference entries unchecked.
    if (button) buttons_.emplace_back(button);
}

engine::Node* ButtonList::hit(const engine::Vec2& worldPoint, bool skipInactive) const {
    for (const auto& button : buttons_) {
        if (skipInactive && button->getTag() == kInactiveTag) continue;
        if (contains(button.get(), worldPoint)) return button.get();
    }
    return nullptr;
}

bool ButtonList::contains(const engine::Node* button, const engine::Vec2& worldPoint) {
    // A button taken out of the tree is drawn nowhere, so nothing can touch it.
    const engine::Node* parent = button->getParent();
    return parent && button->getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint));
}

void ButtonList::erase(const engine::Node* button) {
    // Removes every entry for this node, since pushBack accepts the same button twice.
    std::erase_if(buttons_,
                  [button](const engine::RefPtr<engine::Node>& b) { return b.get() == button; });
}
