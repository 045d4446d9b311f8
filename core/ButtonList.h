// ButtonList: the nodes a screen or a dialog treats as buttons, in the order they are to be
// tested, each retained until the list goes. A touch is tested against each button's bounding box
// in that button's own parent space, so a button inside a moved container is hit where it is drawn.
//
// Thread rules: main thread only.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ButtonList {
public:
    // The tag of a node that is in the list but never reported (the engine's default tag).
    static constexpr int kInactiveTag = -1;

    void pushBack(engine::Node* button);
    void clear() { buttons_.clear(); }
    // Takes the button out of the list; nothing when it is not in it.
    void erase(const engine::Node* button);
    std::size_t size() const { return buttons_.size(); }

    // The first button, in list order, whose box holds the point; with skipInactive, buttons
    // tagged kInactiveTag are passed over. A button without a parent is never hit. nullptr when
    // none is.
    engine::Node* hit(const engine::Vec2& worldPoint, bool skipInactive) const;
    static bool contains(const engine::Node* button, const engine::Vec2& worldPoint);

private:
    std::vector<engine::RefPtr<engine::Node>> buttons_;
};
