#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace ease {

namespace {

constexpr double kPi = std::numbers::pi;
// How far Back swings below the start: about 10 %.
constexpr double kBackOvershoot = 1.70158;
// Exponential and Elastic reach 2^-10 at their far end; the last step to the end is exact.
constexpr double kExponent = 10;

// Out form of the bounce: parabolic arcs of falling height. Breaks and heights of the classic
// four-bounce curve, with the arcs' curvature.
double bounceOut(double t) {
    constexpr double kCurvature = 7.5625;
    constexpr double kSpan = 2.75;
    if (t < 1 / kSpan) return kCurvature * t * t;
    if (t < 2 / kSpan) {
        t -= 1.5 / kSpan;
        return kCurvature * t * t + 0.75;
    }
    if (t < 2.5 / kSpan) {
        t -= 2.25 / kSpan;
        return kCurvature * t * t + 0.9375;
    }
    t -= 2.625 / kSpan;
    return kCurvature * t * t + 0.984375;
}

}  // namespace

// Each curve is computed in double and pinned at both ends, where the formulas meet 0 and 1 only
// up to rounding (or, for Exponential and Elastic, only in the limit).
float sine(float t, float) {
    if (t == 0 || t == 1) return t;
    return static_cast<float>(1 - std::cos(t * kPi / 2));
}

float quadratic(float t, float) {
    return t * t;
}

float cubic(float t, float) {
    return t * t * t;
}

float exponential(float t, float) {
    if (t == 0 || t == 1) return t;
    return static_cast<float>(std::pow(2.0, kExponent * (t - 1)));
}

float back(float t, float) {
    if (t == 0 || t == 1) return t;
    return static_cast<float>(t * t * ((kBackOvershoot + 1) * t - kBackOvershoot));
}

float elastic(float t, float period) {
    if (t == 0 || t == 1) return t;
    const double p = period > 0 ? period : kDefaultElasticPeriod;
    const double shift = p / 4;
    const double u = t - 1.0;
    return static_cast<float>(-std::pow(2.0, kExponent * u) * std::sin((u - shift) * 2 * kPi / p));
}

float bounce(float t, float) {
    if (t == 0 || t == 1) return t;
    return static_cast<float>(1 - bounceOut(1.0 - t));
}

float rateIn(float t, float rate) {
    if (rate <= 0) return t;
    return static_cast<float>(std::pow(t, rate));
}

float rateOut(float t, float rate) {
    if (rate <= 0) return t;
    return static_cast<float>(std::pow(t, 1.0 / rate));
}

float rateInOut(float t, float rate) {
    if (rate <= 0) return t;
    const double doubled = 2.0 * t;
    if (doubled < 1) return static_cast<float>(0.5 * std::pow(doubled, rate));
    return static_cast<float>(1 - 0.5 * std::pow(2 - doubled, rate));
}

}  // namespace ease

ActionEase::ActionEase(ActionInterval* inner, ease::Curve curve, float param)
    : ActionInterval(inner ? inner->getDuration() : 0),
      inner_(inner),
      curve_(curve),
      param_(param) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_) inner_->update(curve_(t, param_));
}

}  // namespace engine
