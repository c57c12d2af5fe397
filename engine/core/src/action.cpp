/*
 * Interval actions add up time in step() and hand update() the fraction done, while instant
 * actions run execute() once, from whichever of step() or update() comes first. step() returns the
 * time it did not use, 0 while an interval action is still running. startWithTarget() clears
 * done_, which a repeated run needs.
 */
#include "engine/action.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

Action* Action::reverse() const {
  logf(LogLevel::Warn, "action", "reverse: not meaningful for this action");
  return nullptr;
}

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void FiniteTimeAction::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
  duration_ = duration > 0 ? duration : 0;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

double ActionInterval::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  // A 0.5 s action at 0.4 s, stepped by 0.2 s, gets update(1) and returns 0.1 s.
  if (elapsed_ + kTimeEpsilon >= duration_) {
    done_ = true;
    update(1.0f);
    return elapsed_ - duration_;
  }
  double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
  update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
  return 0;
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

double ActionInstant::step(double dt) {
  if (!done_) {
    done_ = true;
    execute();
  }
  return dt;
}

void ActionInstant::update(float) {
  if (!done_) {
    done_ = true;
    execute();
  }
}

}  // namespace engine
