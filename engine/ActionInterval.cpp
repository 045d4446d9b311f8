/*
 * Animates a node by mapping a progress t, 0 at the start and 1 at the end, to a position, scale,
 * angle, opacity or colour. startWithTarget() records the node's state, update(t) computes each
 * value from that record rather than from the node's current state, and clone() copies the
 * settings alone. The composites turn their own progress into seconds and hand each inner action
 * its local progress. An inner update may stop the composite, which then has no target, so they
 * check for that before going on.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr float kFullTurn = 360;
constexpr float kHalfTurn = 180;

// An eased t may leave 0..1, so the value is clamped before the cast: 280 becomes 255, where a
// bare cast would wrap it to 24. Halves round up, 127.5 to 128.
std::uint8_t lerpChannel(std::uint8_t from, std::uint8_t to, float t) {
    const float value = lerpExact<float>(from, to, t);
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Sum (sequential) or maximum (side by side) of the durations, skipping null entries.
float groupDuration(const std::vector<FiniteTimeAction*>& actions, bool sequential) {
    // Summed in double so that many short durations do not pile up float rounding. Durations 1,
    // null and 0.5 give 1.5 in sequence and 1 side by side; an empty list gives 0.
    double total = 0;
    for (const FiniteTimeAction* action : actions) {
        if (!action) continue;
        const double d = action->getDuration();
        total = sequential ? total + d : std::max(total, d);
    }
    return static_cast<float>(total);
}

// Progress of an inner action of duration d that started `offset` seconds into the timeline,
// at position pos. Snaps to 1 within kTimeEpsilon of its end; `open` lets easing go beyond 1.
float innerProgress(double pos, double offset, double d, bool open) {
    // An instant action is complete as soon as it is reached, and must not get to the division.
    if (d <= 0) return 1;
    double t = (pos - offset) / d;
    if (t < 1 && pos >= offset + d - Action::kTimeEpsilon) t = 1;
    if (!open) t = std::min(t, 1.0);
    return static_cast<float>(t);
}

// Applies the end of one run of inner. False when that run stopped the outer action.
bool finishRun(FiniteTimeAction& inner, const Action& outer) {
    inner.update(1);
    // The update may have run a callback that stopped outer; outer's own stop() has then dealt
    // with inner.
    if (!outer.getTarget()) return false;
    inner.stop();
    return true;
}

}  // namespace

// --- MoveBy, MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return create(getDuration(), delta_);
}

// Fixes the whole path here. Two moves running on one node therefore overwrite each other's
// positions instead of adding up.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    target_->setPosition(lerpExact(start_, end_, t));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    return create(getDuration(), to_);
}

// The base call records start_, but its end_ comes from an outdated delta_ and is replaced. Using
// to_ itself, not start_ + delta_, keeps rounding out of the landing point.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = to_ - start_;
    end_ = to_;
}

// --- ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), to_.x, to_.y);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = Vec2(target->getScaleX(), target->getScaleY());
}

void ScaleTo::update(float t) {
    const Vec2 scale = lerpExact(start_, to_, t);
    target_->setScale(scale.x, scale.y);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

// Copies factor_, since to_ holds an absolute scale once the action has started.
ScaleBy* ScaleBy::clone() const {
    return create(getDuration(), factor_.x, factor_.y);
}

// The goal is derived anew on each start, so repeated runs compound: factor 2 on scale 1 gives 2,
// then 4.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    to_ = Vec2(start_.x * factor_.x, start_.y * factor_.y);
}

// --- RotateBy, RotateTo

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

RotateBy* RotateBy::clone() const {
    return create(getDuration(), delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    end_ = start_ + delta_;
}

void RotateBy::update(float t) {
    target_->setRotation(lerpExact(start_, end_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

RotateTo* RotateTo::clone() const {
    return create(getDuration(), to_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod leaves a difference between -360 and 360, and the next two lines fold it into
    // -180..180. From 350 to 10, -340 becomes 20 and the turn runs from -10 to 10. An exact half
    // turn keeps its sign.
    float diff = std::fmod(to_ - target->getRotation(), kFullTurn);
    if (diff > kHalfTurn) diff -= kFullTurn;
    if (diff < -kHalfTurn) diff += kFullTurn;
    // Counted back from the goal so that the last frame lands on it exactly; the start differs
    // from the node's angle by whole turns at most.
    delta_ = diff;
    end_ = to_;
    start_ = to_ - diff;
}

// --- FadeTo

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return create(getDuration(), to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(lerpChannel(from_, to_, t));
}

// --- TintTo

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}

TintTo* TintTo::clone() const {
    return create(getDuration(), to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor(Color3B(lerpChannel(from_.r, to_.r, t), lerpChannel(from_.g, to_.g, t),
                              lerpChannel(from_.b, to_.b, t)));
}

// --- JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

JumpBy* JumpBy::clone() const {
    return create(getDuration(), delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (t == 1) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // Progress within the current hop. The parabola below is 0 at both ends of a hop and height_
    // in its middle: with 2 jumps, t = 0.25 gives hop 0.5 and full height, and t = 0.5 is back on
    // the line.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = 4 * height_ * hop * (1 - hop);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + lift));
}

// --- BezierBy

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

BezierBy* BezierBy::clone() const {
    return create(getDuration(), config_);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (t == 1) {
        target_->setPosition(start_ + config_.endPosition);
        return;
    }
    const float u = 1 - t;
    // The curve starts at offset zero, so the u * u * u term drops out. At t = 0.5 the weights are
    // 0.375, 0.375 and 0.125.
    const Vec2 offset = config_.controlPoint1 * (3 * u * u * t) +
                        config_.controlPoint2 * (3 * u * t * t) + config_.endPosition * (t * t * t);
    target_->setPosition(start_ + offset);
}

// --- DelayTime

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return create(getDuration());
}

// --- ActionGroup

ActionGroup::ActionGroup(const std::vector<FiniteTimeAction*>& actions, bool sequential)
    : ActionInterval(groupDuration(actions, sequential)) {
    for (FiniteTimeAction* action : actions) {
        if (action) actions_.emplace_back(action);
    }
    // Runs parallel to actions_, so it is sized after the null entries are dropped.
    progress_.assign(actions_.size(), -1);
}

// Copies each inner action too, since it stores the start state of its own run and cannot serve
// two groups at once.
std::vector<FiniteTimeAction*> ActionGroup::cloneActions() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : actions_) copies.push_back(action->clone());
    return copies;
}

// Only marks the inner actions as not started. drive() starts each one when it is first needed, so
// that it reads the node as its predecessors left it.
void ActionGroup::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(progress_.begin(), progress_.end(), -1.0f);
}

bool ActionGroup::drive(std::size_t i, float t) {
    // Kept alive for the call: the inner action may stop and release everything around it.
    const RefPtr<FiniteTimeAction> action = actions_[i];
    if (progress_[i] < 0) action->startWithTarget(target_);
    // Recorded before update(), so that a stop() from inside it counts this action as started and
    // stops it too.
    progress_[i] = t;
    action->update(t);
    return target_ != nullptr;
}

void ActionGroup::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (progress_[i] >= 0) actions_[i]->stop();
    }
    ActionInterval::stop();
}

// --- Sequence

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionList(actions, true) {
    // Built from actions_, so the indexes match. Durations 1, 0 and 2 start at 0, 1 and 1.
    double offset = 0;
    for (const RefPtr<FiniteTimeAction>& action : actions_) {
        starts_.push_back(offset);
        offset += action->getDuration();
    }
}

// Rewinds the actions left behind, then drives the reached ones in order. With durations 1 and 2,
// t = 0.5 is second 1.5: the first action gets 1, the second 0.25.
void Sequence::update(float t) {
    const double pos = static_cast<double>(t) * getDuration();
    const std::size_t count = actions_.size();
    const auto reached = [&](std::size_t i) { return i == 0 || pos >= starts_[i] - kTimeEpsilon; };
    // An easing curve that swings back rewinds the actions it leaves, latest first, so the one it
    // re-enters has the last word; instant actions that already ran stay done.
    for (std::size_t i = count; i-- > 0;) {
        // A rewound action rests at 0, not below, so on re-entry it continues from its recorded
        // start state instead of starting anew.
        if (reached(i) || progress_[i] <= 0 || actions_[i]->getDuration() <= 0) continue;
        if (!drive(i, 0)) return;
    }
    for (std::size_t i = 0; i < count && reached(i); ++i) {
        const bool last = i + 1 == count;
        // Only the last action may overshoot; an earlier one is held at 1 because its successor
        // has taken over.
        float local = innerProgress(pos, starts_[i], actions_[i]->getDuration(), last);
        // kTimeEpsilon lets an action be reached just before its start, and a negative progress
        // would mark it as not started.
        if (i > 0) local = std::max(local, 0.0f);
        // An instant action stands at 1 after its first call, so this keeps it from firing again
        // in later frames.
        if (local == progress_[i]) continue;
        if (!drive(i, local)) return;
    }
}

// --- Spawn

void Spawn::update(float t) {
    const double pos = static_cast<double>(t) * getDuration();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const double d = actions_[i]->getDuration();
        // Only actions as long as the spawn may overshoot. With durations 1 and 2, t = 0.75 is
        // second 1.5 and gives them 1 and 0.75.
        const float local = innerProgress(pos, 0, d, d >= getDuration());
        if (local == progress_[i]) continue;
        if (!drive(i, local)) return;
    }
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return autoreleased(new Repeat(action, times));
}

// A null action gives no duration and no runs, so update() returns before it touches inner_.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * static_cast<float>(times) : 0),
      inner_(action),
      times_(action ? times : 0) {}

Repeat* Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timesDone_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// Completes the runs due by now, then advances the current one. With an inner duration of 0.5 and
// 4 times, t = 0.6 is second 1.2: two runs are completed and the third gets 0.4.
void Repeat::update(float t) {
    if (times_ == 0) return;
    const RefPtr<FiniteTimeAction> inner = inner_;
    const double d = inner->getDuration();
    t = std::clamp(t, 0.0f, 1.0f);
    const double pos = static_cast<double>(t) * getDuration();
    // At t = 1, or with an instant inner action, all runs are due without dividing, so rounding
    // cannot lose the last one.
    unsigned due = times_;
    if (d > 0 && t < 1) {
        due = std::min(times_, static_cast<unsigned>(std::floor((pos + kTimeEpsilon) / d)));
    }
    while (timesDone_ < due) {
        if (!innerRunning_) inner->startWithTarget(target_);
        // Set before the run is finished, so that a stop() from inside it reaches the inner
        // action.
        innerRunning_ = true;
        if (!finishRun(*inner, *this)) return;
        innerRunning_ = false;
        ++timesDone_;
    }
    if (timesDone_ == times_) return;
    if (!innerRunning_) inner->startWithTarget(target_);
    innerRunning_ = true;
    inner->update(innerProgress(pos, timesDone_ * d, d, false));
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : ActionInterval(0), inner_(action) {}

RepeatForever* RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}

// Starts the inner action at once, unlike the other composites, because step() expects it to be
// started already.
void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycleElapsed_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_) return;
    const RefPtr<ActionInterval> inner = inner_;
    const double d = inner->getDuration();
    cycleElapsed_ += dt;
    // An inner action of no duration would otherwise loop without end within one frame.
    const double cycle = std::max(d, kTimeEpsilon);
    while (cycleElapsed_ >= cycle - kTimeEpsilon) {
        if (!finishRun(*inner, *this)) return;
        inner->startWithTarget(target_);
        // A cycle may end up to kTimeEpsilon early, which would leave a remainder below 0.
        cycleElapsed_ = d > 0 ? std::max(0.0, cycleElapsed_ - d) : 0;
    }
    if (d <= 0) return;
    inner->update(static_cast<float>(cycleElapsed_ / d));
}

}  // namespace engine
