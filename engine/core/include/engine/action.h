#pragma once
// Timed actions: the bases. Concrete actions are in action_interval.h, action_instant.h and
// action_ease.h; the manager that runs them is in action_manager.h.
//
// Timing: the action manager advances every running action once per director step with the
// step's dt. An action started with Node::runAction is first advanced by the next step that
// begins after the call. Interval actions keep their elapsed time in double precision and end
// when it reaches the duration within kTimeEpsilon; the time that remains of that step flows on
// to the next action of a sequence or repeat, so instant actions inside a sequence fire in the
// very step they are due (0.2 s + 0.1 s + a call-back fires in the 18th step of 1/60 s).
#include <cstdint>

#include "engine/node.h"
#include "engine/ref.h"

namespace engine {

/// Base of every action. One action runs on one target at a time; clone() it to reuse it.
class Action : public Ref {
 public:
  /// A new autoreleased, not yet started copy.
  virtual Action* clone() const = 0;
  /// A new autoreleased action doing the opposite, or null (logged) where that has no meaning.
  virtual Action* reverse() const;
  /// Binds the action to `target` and resets its progress; the manager calls it in runAction.
  virtual void startWithTarget(Node* target);
  /// Ends the action (at its end, or early when stopped); clears the target. Overrides call the base.
  virtual void stop();
  /// Advances by `dt` seconds. Returns the part of `dt` left over past the action's end when
  /// this call finished it (it may be a hair below 0 within kTimeEpsilon), else 0.
  virtual double step(double dt) = 0;
  /// True once finished.
  virtual bool isDone() const = 0;

  /// The node it is running on (null when not running).
  Node* getTarget() const { return target_; }
  /// The node it was started on.
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  friend class ActionManager;
  int tag_ = kInvalidTag;
  uint64_t startStep_ = 0;  // the director step during which it was run
};

/// An action with a known duration (seconds; 0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return static_cast<float>(duration_); }
  /// Duration in full precision (long repeats).
  double getDurationPrecise() const { return duration_; }
  /// Drives the action to the elapsed fraction `t` (0..1; easings may go a little outside).
  /// Interval actions map it to their effect; composites advance their children.
  virtual void update(float t);

 protected:
  double duration_ = 0;
};

/// An action spread over a duration. Subclasses override update(t) (and usually
/// startWithTarget, stop, clone, reverse); step() turns elapsed time into t.
///
/// A game action of its own derives from this:
///   class ShakeAction : public engine::ActionInterval {
///     void startWithTarget(Node* t) override;  // base first
///     void update(float t) override;           // t from 0 to 1, exactly 1 on the last step
///     void stop() override;                    // base last
///     Action* clone() const override;
///   };
class ActionInterval : public FiniteTimeAction {
 public:
  /// Sets the duration (negative counts as 0). Returns true.
  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  /// Seconds advanced since the start.
  double getElapsed() const { return elapsed_; }

 protected:
  double elapsed_ = 0;
  bool done_ = false;
};

/// An action that happens at once (duration 0): execute() runs in the step it is due.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  void update(float t) override;

 protected:
  /// What the action does; the target is set.
  virtual void execute() = 0;
  bool done_ = false;
};

}  // namespace engine
