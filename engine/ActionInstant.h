// Instant actions: each does its work once, in the frame in which it is reached (at once when run
// on its own, or when a Sequence's timeline gets to it). create() returns an autoreleased action.
//
// Thread rules: main thread only.
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Calls a function. The function may stop this action, its node's actions or remove the node.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}

    std::function<void()> callback_;
};

// Removes the target from its parent, cleaning it up unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

    bool cleanup_;
};

// Shows or hides the target: Show and Hide.
template <bool Visible>
class SetVisible : public ActionInstant {
public:
    static SetVisible* create() { return autoreleased(new SetVisible); }
    SetVisible* clone() const override { return create(); }
    void update(float t) override { target_->setVisible(Visible); }

private:
    SetVisible() = default;
};

using Show = SetVisible<true>;
using Hide = SetVisible<false>;

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : position_(position) {}

    Vec2 position_;
};

}  // namespace engine
