/*
 * Easings wrap an interval action and bend its time: step() measures linear progress, update()
 * passes it through the curve in ease(), and the result goes to the inner action's update(). The
 * inner action is started and stopped with the wrapper but never stepped here, so its own elapsed
 * time plays no part. Cloning wraps a clone of the inner action, and reversing wraps its reverse
 * in the opposite curve.
 */
#include "engine/action_ease.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {
// A null inner action gives a warning and a null result, so a clone or reverse that yields null
// ends here or in the caller's check.
template <class T>
T* make(ActionInterval* inner, float rate = 1) {
  if (!inner) {
    logMessage(LogLevel::Warn, "action", "easing of a null action");
    return nullptr;
  }
  if constexpr (std::is_base_of_v<EaseRateAction, T>) {
    return createWith<T>([inner, rate](T* a) { return a->initWithAction(inner, rate); });
  } else {
    (void)rate;  // easings without a rate ignore it
    return createWith<T>([inner](T* a) { return a->initWithAction(inner); });
  }
}

// The cast is unchecked, so the inner reverse must be an interval action or null; null passes
// through, and callers test for it.
ActionInterval* reversedInner(const ActionInterval* inner) {
  return static_cast<ActionInterval*>(inner->reverse());
}

constexpr float kBackOvershoot = 1.70158f;

// Four parabolas of equal curvature, each shifted so that it meets the next at 1. For t = 0.5 the
// second applies: t becomes about -0.045, giving 0.0156 + 0.75 = 0.7656.
float bounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* inner) {
  if (!inner) return false;
  inner_ = inner;
  // Taking the inner duration makes the wrapper's fraction span exactly the inner action's length.
  duration_ = inner->getDurationPrecise();
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // A null target means the inner action is not running, so it is not stopped a second time.
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  // The ends are exact whatever the curve's rounding.
  float e = t <= 0 ? 0.0f : t >= 1 ? 1.0f : ease(t);
  inner_->update(e);
}

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
  rate_ = rate;
  return ActionEase::initWithAction(inner);
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) { return make<EaseIn>(inner, rate); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
Action* EaseIn::clone() const { return EaseIn::create(static_cast<ActionInterval*>(inner_->clone()), rate_); }
Action* EaseIn::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseOut::create(r, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) { return make<EaseOut>(inner, rate); }
// The inverse of the EaseIn curve: at rate 2, 0.25 becomes 0.5 here, and EaseIn turns 0.5 back
// into 0.25.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }
Action* EaseOut::clone() const {
  return EaseOut::create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}
Action* EaseOut::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseIn::create(r, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) { return make<EaseInOut>(inner, rate); }
// Two mirrored halves meeting at 0.5: at rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
// This symmetry lets reverse() keep the same curve.
float EaseInOut::ease(float t) const {
  float u = t * 2;
  if (u < 1) return 0.5f * std::pow(u, rate_);
  return 1.0f - 0.5f * std::pow(2.0f - u, rate_);
}
Action* EaseInOut::clone() const {
  return EaseInOut::create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}
Action* EaseInOut::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseInOut::create(r, rate_) : nullptr;
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return make<EaseBackIn>(inner); }
// Negative until t reaches about 0.63 (t = 0.5 gives about -0.088), so the inner update() must
// accept fractions below 0.
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
Action* EaseBackIn::clone() const {
  return EaseBackIn::create(static_cast<ActionInterval*>(inner_->clone()));
}
Action* EaseBackIn::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return make<EaseBackOut>(inner); }
// EaseBackIn turned around, 1 - f(1 - t), so it overshoots 1 before settling: t = 0.5 gives about
// 1.088.
float EaseBackOut::ease(float t) const {
  float u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}
Action* EaseBackOut::clone() const {
  return EaseBackOut::create(static_cast<ActionInterval*>(inner_->clone()));
}
Action* EaseBackOut::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseBackIn::create(r) : nullptr;
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) { return make<EaseBounceIn>(inner); }
// Running bounceOut backwards from the end puts the small bounces first, and makes the two bounce
// easings exact reverses of each other.
float EaseBounceIn::ease(float t) const { return 1.0f - bounceOut(1.0f - t); }
Action* EaseBounceIn::clone() const {
  return EaseBounceIn::create(static_cast<ActionInterval*>(inner_->clone()));
}
Action* EaseBounceIn::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseBounceOut::create(r) : nullptr;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) { return make<EaseBounceOut>(inner); }
float EaseBounceOut::ease(float t) const { return bounceOut(t); }
Action* EaseBounceOut::clone() const {
  return EaseBounceOut::create(static_cast<ActionInterval*>(inner_->clone()));
}
Action* EaseBounceOut::reverse() const {
  ActionInterval* r = reversedInner(inner_);
  return r ? EaseBounceIn::create(r) : nullptr;
}

}  // namespace engine
