#pragma once
// Easings: wrap an interval action and bend its time. With t the elapsed fraction:
//   EaseIn(rate):      t^rate
//   EaseOut(rate):     t^(1/rate)
//   EaseInOut(rate):   2t < 1: (2t)^rate / 2;  else 1 - (2 - 2t)^rate / 2
//   EaseBackIn:        t^2 (2.70158 t - 1.70158)
//   EaseBackOut:       u = t - 1: u^2 (2.70158 u + 1.70158) + 1   (overshoots, then settles)
//   EaseBounceOut:     the usual four-parabola bounce (7.5625 t^2 pieces at 1/2.75, 2/2.75, 2.5/2.75)
//   EaseBounceIn:      1 - bounceOut(1 - t)
// Every create() returns an autoreleased action, or null for a null inner action.
#include "engine/action.h"

namespace engine {

/// Base of the easings: runs `inner` with the bent time.
class ActionEase : public ActionInterval {
 public:
  bool initWithAction(ActionInterval* inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }
  /// The easing curve.
  virtual float ease(float t) const = 0;

 protected:
  RefPtr<ActionInterval> inner_;
};

/// An easing with a rate (power).
class EaseRateAction : public ActionEase {
 public:
  bool initWithAction(ActionInterval* inner, float rate);
  float getRate() const { return rate_; }

 protected:
  float rate_ = 1;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* inner, float rate);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseOut of the reversed inner action, same rate
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* inner, float rate);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseIn of the reversed inner action
};

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* inner, float rate);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseInOut of the reversed inner action
};

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* inner);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseBackOut
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* inner);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseBackIn
};

class EaseBounceIn : public ActionEase {
 public:
  static EaseBounceIn* create(ActionInterval* inner);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseBounceOut
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* inner);
  float ease(float t) const override;
  Action* clone() const override;
  Action* reverse() const override;  // EaseBounceIn
};

}  // namespace engine
