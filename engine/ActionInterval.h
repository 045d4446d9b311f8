// The engine's interval actions: movement, scale, rotation, opacity, colour, jumps, Bezier paths,
// delays, and the composites that build timelines out of them (Sequence, Spawn, Repeat,
// RepeatForever). Each create() returns an autoreleased action, ready for Node::runAction.
//
// Promises:
// - Every action applies its exact end state (MoveTo lands on its point, FadeOut on 0) in the
//   frame in which its elapsed time reaches its duration.
// - Sequence and Repeat carry the time left over by one inner action into the next within the
//   same frame: a sequence ends exactly at the sum of its durations, and instant actions inside
//   it (CallFunc, RemoveSelf) run in the frame the timeline reaches them, several in one frame
//   if need be. Each inner action starts from the state its predecessors left.
// - An inner action that stops the composite (a CallFunc removing its node or its actions) ends
//   the composite's work at once: nothing after it runs.
//
// Thread rules: main thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2::ZERO), to_(position) {}

    Vec2 to_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float x, float y) : ActionInterval(duration), to_(x, y) {}

    Vec2 start_;
    Vec2 to_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) {
        return create(duration, factor, factor);
    }
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float x, float y) : ScaleTo(duration, x, y), factor_(x, y) {}

    Vec2 factor_;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

    float delta_;
    float start_ = 0;
    float end_ = 0;
};

// Turns the short way round and ends on exactly the angle asked for.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    RotateTo(float duration, float degrees) : RotateBy(duration, 0), to_(degrees) {}

    float to_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

private:
    std::uint8_t to_;
    std::uint8_t from_ = 0;
};

// FadeTo with its goal fixed: FadeIn (to 255) and FadeOut (to 0).
template <std::uint8_t Opacity>
class FadeToFixed : public FadeTo {
public:
    static FadeToFixed* create(float duration) { return autoreleased(new FadeToFixed(duration)); }
    FadeToFixed* clone() const override { return create(getDuration()); }

private:
    explicit FadeToFixed(float duration) : FadeTo(duration, Opacity) {}
};

using FadeIn = FadeToFixed<255>;
using FadeOut = FadeToFixed<0>;

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return create(duration, Color3B(r, g, b));
    }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), to_(color) {}

    Color3B to_;
    Color3B from_;
};

// Hops `jumps` times along a straight line to position + delta, each hop `height` high.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}

    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
};

// A cubic Bezier path; every point is relative to the node's position when the action starts.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierBy(float duration, const BezierConfig& config)
        : ActionInterval(duration), config_(config) {}

    BezierConfig config_;
    Vec2 start_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Base of Sequence and Spawn: a list of inner actions that all work on the composite's target.
// Null entries in the list are skipped.
class ActionGroup : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

protected:
    ActionGroup(const std::vector<FiniteTimeAction*>& actions, bool sequential);
    std::vector<FiniteTimeAction*> cloneActions() const;
    // Brings inner action i to progress t, starting it first if needed. False once the composite
    // has been stopped from inside, when the caller must return at once.
    bool drive(std::size_t i, float t);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Last progress given to each inner action; negative before it has been started.
    std::vector<float> progress_;
};

// The ways to create a group, for Sequence and Spawn alike: from a vector, a braced list or the
// actions as arguments.
template <class Derived>
class ActionList : public ActionGroup {
public:
    static Derived* create(const std::vector<FiniteTimeAction*>& actions) {
        return autoreleased(new Derived(actions));
    }
    static Derived* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <class... More>
    requires(std::convertible_to<More, FiniteTimeAction*>&&...) static Derived* create(
        FiniteTimeAction* first, More... more) {
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }

protected:
    using ActionGroup::ActionGroup;
};

class Sequence : public ActionList<Sequence> {
public:
    Sequence* clone() const override { return create(cloneActions()); }
    void update(float t) override;

private:
    friend class ActionList<Sequence>;
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    // Start time of each inner action within the sequence.
    std::vector<double> starts_;
};

// Runs its inner actions side by side; it lasts as long as the longest.
class Spawn : public ActionList<Spawn> {
public:
    Spawn* clone() const override { return create(cloneActions()); }
    void update(float t) override;

private:
    friend class ActionList<Spawn>;
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionList(actions, false) {}
};

// Runs its inner action `times` times in a row, restarting it from the state the previous run
// left.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimesDone() const { return timesDone_; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned timesDone_ = 0;
    bool innerRunning_ = false;
};

// Runs its inner action again and again until stopped. An inner action of no duration runs once
// a frame. It has no end, so it runs on a node directly, not inside a Sequence, Spawn or Repeat.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    explicit RepeatForever(ActionInterval* action);

    RefPtr<ActionInterval> inner_;
    double cycleElapsed_ = 0;
};

}  // namespace engine
