// Easing: wrappers that run an interval action on a curved timeline instead of a straight one.
// Each wrapper feeds its inner action curve(t) for the wrapper's progress t; it lasts as long as
// the inner action.
//
// Promises: every curve maps 0 to 0 and 1 to 1 exactly, so an eased action starts where it would
// and ends on its exact end state; In curves start slowly, Out curves end slowly, InOut curves do
// both and pass 1/2 at half time. Back and Elastic swing beyond the ends on the way.
//
// Names: EaseIn/EaseOut/EaseInOut take a rate (the power of t; a rate that is not positive gives
// a straight timeline); EaseElastic* take a period (default 0.3); the others take nothing.
//
// Thread rules: main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"

namespace engine {

// The curves, each as its In form; Out and InOut are derived from it.
namespace ease {

using Curve = float (*)(float t, float param);

float sine(float t, float);
float quadratic(float t, float);
float cubic(float t, float);
float exponential(float t, float);
float back(float t, float);
float elastic(float t, float period);
float bounce(float t, float);

// Mirror images of an In curve: the curve played backwards, and the two halves joined.
template <Curve In>
float out(float t, float param) {
    return 1 - In(1 - t, param);
}
template <Curve In>
float inOut(float t, float param) {
    return t < 0.5f ? In(2 * t, param) / 2 : 1 - In(2 - 2 * t, param) / 2;
}

float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

constexpr float kDefaultElasticPeriod = 0.3f;

}  // namespace ease

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase(ActionInterval* inner, ease::Curve curve, float param);

    RefPtr<ActionInterval> inner_;
    ease::Curve curve_;
    float param_;
};

template <ease::Curve C, float DefaultParam = 0.0f>
class EaseAction final : public ActionEase {
public:
    static EaseAction* create(ActionInterval* inner, float param = DefaultParam) {
        return autoreleased(new EaseAction(inner, param));
    }
    EaseAction* clone() const override {
        return create(inner_ ? inner_->clone() : nullptr, param_);
    }

private:
    EaseAction(ActionInterval* inner, float param) : ActionEase(inner, C, param) {}
};

using EaseIn = EaseAction<ease::rateIn>;
using EaseOut = EaseAction<ease::rateOut>;
using EaseInOut = EaseAction<ease::rateInOut>;
using EaseSineIn = EaseAction<ease::sine>;
using EaseSineOut = EaseAction<ease::out<ease::sine>>;
using EaseSineInOut = EaseAction<ease::inOut<ease::sine>>;
using EaseQuadraticIn = EaseAction<ease::quadratic>;
using EaseQuadraticOut = EaseAction<ease::out<ease::quadratic>>;
using EaseQuadraticInOut = EaseAction<ease::inOut<ease::quadratic>>;
using EaseCubicIn = EaseAction<ease::cubic>;
using EaseCubicOut = EaseAction<ease::out<ease::cubic>>;
using EaseCubicInOut = EaseAction<ease::inOut<ease::cubic>>;
using EaseExponentialIn = EaseAction<ease::exponential>;
using EaseExponentialOut = EaseAction<ease::out<ease::exponential>>;
using EaseExponentialInOut = EaseAction<ease::inOut<ease::exponential>>;
using EaseBackIn = EaseAction<ease::back>;
using EaseBackOut = EaseAction<ease::out<ease::back>>;
using EaseBackInOut = EaseAction<ease::inOut<ease::back>>;
using EaseElasticIn = EaseAction<ease::elastic, ease::kDefaultElasticPeriod>;
using EaseElasticOut = EaseAction<ease::out<ease::elastic>, ease::kDefaultElasticPeriod>;
using EaseElasticInOut = EaseAction<ease::inOut<ease::elastic>, ease::kDefaultElasticPeriod>;
using EaseBounceIn = EaseAction<ease::bounce>;
using EaseBounceOut = EaseAction<ease::out<ease::bounce>>;
using EaseBounceInOut = EaseAction<ease::inOut<ease::bounce>>;

}  // namespace engine
