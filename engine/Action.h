// Action: something a node does over time (move, fade, wait, call back...), run by the
// ActionManager through Node::runAction. An action is started on one target, stepped once a frame
// with the frame's time, and removed once it is done.
//
// Kinds:
// - FiniteTimeAction: has a duration; its progress t runs from 0 to 1 and update(t) applies the
//   state at t. update(1) applies the exact end state.
// - ActionInterval: a FiniteTimeAction that counts its elapsed time. It reaches its end state in
//   the frame in which the elapsed time reaches the duration (within kTimeEpsilon, so float frame
//   lengths such as 1/60 s end in a fixed, predictable frame).
// - ActionInstant: duration 0; it does its work in the first step.
// Composite actions (Sequence, Repeat, easing...) drive their inner actions through update(t)
// only, so a new ActionInterval needs nothing but startWithTarget and update.
//
// Thread rules: main thread only.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Time differences below this count as equal, so that a duration that is a whole number of
    // float frames ends in that frame and not one later.
    static constexpr double kTimeEpsilon = 1e-5;

    // A fresh, not started copy (autoreleased).
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Detaches from the target; a stopped action is never stepped again.
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds of frame time.
    virtual void step(float dt) {}
    // Applies the state at progress t (0..1; easing may go slightly beyond).
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    // For create(): hands the new action to the autorelease pool.
    template <class T>
    static T* autoreleased(T* action) {
        action->autorelease();
        return action;
    }

    Node* target_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void setDuration(float duration) { duration_ = duration < 0 ? 0 : duration; }

private:
    float duration_;
};

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
    bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

// Linear interpolation that returns `to` exactly at t == 1, so end states carry no rounding.
template <class T>
T lerpExact(const T& from, const T& to, float t) {
    return t == 1 ? to : from + (to - from) * t;
}

}  // namespace engine
