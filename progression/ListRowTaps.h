// ListRowTaps: the rows of a screen's scroll list, and the switches on them, as tap targets. The
// scroll view takes every touch inside it first and passes a tap on as a fresh touch; this
// listener comes after it (and after the screen's own buttons), so a drag scrolls the list and a
// tap reaches the row under the finger. Only the part of the list that shows inside the scroll
// view can be tapped.
//
// Promises: a target is reported when a touch begins and ends on it; targets are tested in the
// order they were added; nothing is reported while detached.
//
// Thread rules: main thread only.
#pragma once

#include <functional>

#include "core/ButtonList.h"
#include "engine/base/Ref.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
}  // namespace engine

class ListRowTaps {
public:
    // After the scroll views' listeners and the screens'.
    static constexpr int kTouchPriority = 1;

    ListRowTaps();
    ~ListRowTaps();
    ListRowTaps(const ListRowTaps&) = delete;
    ListRowTaps& operator=(const ListRowTaps&) = delete;

    void add(engine::Node* target) { targets_.pushBack(target); }
    void clear() { targets_.clear(); }
    // clip: the node whose box bounds where the targets can be hit (the scroll view).
    void attach(engine::Node* clip, std::function<void(engine::Node*)> onTap);
    void detach();

private:
    bool inClip(const engine::Vec2& point) const;

    ButtonList targets_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    engine::RefPtr<engine::Node> clip_;
    engine::RefPtr<engine::Node> selected_;
};
