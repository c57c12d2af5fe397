#pragma once
// Interval actions: moves, scales, rotations, fades, tints, blink, delay, frame animation and the
// composites sequence, spawn, repeat and repeat-forever. Every create() returns an autoreleased
// action, or null (logged) for null inner actions.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/color.h"
#include "engine/small_pool.h"

namespace engine {

/// Moves by `delta` over the duration. Moves stack: changes made to the position by anything
/// else while it runs (another move, a shake) are kept and added to.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  bool initWithDuration(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 protected:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

/// Moves to `position` over the duration (stacks like MoveBy; the delta is taken at the start).
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 position);
  bool initWithDuration(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  Action* clone() const override;
  Action* reverse() const override;  // null: not meaningful

 private:
  Vec2 end_;
};

/// Scales to (sx, sy) over the duration.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float sx, float sy);
  bool initWithDuration(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;  // null

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

/// Multiplies the scale by (sx, sy) over the duration; reverse divides.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  Action* clone() const override;
  Action* reverse() const override;
};

/// Rotates to `degrees` (clockwise positive) by the shorter way round.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  bool initWithDuration(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;  // null

 private:
  float end_ = 0, start_ = 0, delta_ = 0;
};

/// Rotates by `degrees` (clockwise positive).
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  bool initWithDuration(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 private:
  float delta_ = 0, start_ = 0;
};

/// Fades the opacity to `opacity` (0..255).
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;  // null

 protected:
  uint8_t to_ = 255;
  uint8_t from_ = 255;
};

/// Fades to opacity 255; reverse is FadeOut.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  Action* clone() const override;
  Action* reverse() const override;
};

/// Fades to opacity 0; reverse is FadeIn.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  Action* clone() const override;
  Action* reverse() const override;
};

/// Tints the colour to (r, g, b).
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  bool initWithDuration(float duration, Color3B to);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;  // null

 private:
  Color3B to_, from_;
};

/// Adds (dr, dg, db) to the colour (each channel clamped to 0..255); reverse subtracts.
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
  bool initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 private:
  int16_t dr_ = 0, dg_ = 0, db_ = 0;
  Color3B from_;
};

/// Toggles visibility `blinks` times over the duration (each blink: hidden half, shown half);
/// puts back the original visibility when it stops.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, uint32_t blinks);
  bool initWithDuration(float duration, uint32_t blinks);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;

 private:
  uint32_t blinks_ = 1;
  bool originalVisible_ = true;
};

/// Does nothing for its duration.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  Action* clone() const override;
  Action* reverse() const override;
};

/// Shows the frames of an Animation on the target (Node::setDisplayFrame), changing the frame
/// only when the index changes. Frame i (of n, per loop) shows from i x delay.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  bool initWithAnimation(Animation* animation);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;
  Animation* getAnimation() const { return animation_; }

 private:
  RefPtr<Animation> animation_;
  RefPtr<Ref> originalFrame_;
  int64_t shown_ = -1;
};

/// Runs its actions one after another; leftover time of a step flows into the next action.
/// Under an easing (update(t)) it follows the eased time forwards only.
class Sequence : public ActionInterval {
 public:
  /// A sequence of `actions` (at least one; any null entry makes the result null).
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(float t) override;
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;  // reversed order of reversed actions; null if one has none

 private:
  bool initWithList(FiniteTimeAction* const* actions, std::size_t count);
  std::vector<RefPtr<FiniteTimeAction>, SmallAllocator<RefPtr<FiniteTimeAction>>> actions_;
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

/// Runs its actions together; it lasts as long as the longest. Each ends (stop()) on its own time.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(float t) override;
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;

 private:
  bool initWithList(FiniteTimeAction* const* actions, std::size_t count);
  std::vector<RefPtr<FiniteTimeAction>, SmallAllocator<RefPtr<FiniteTimeAction>>> actions_;
  std::vector<uint8_t, SmallAllocator<uint8_t>> finished_;
};

/// Runs an action `times` times in a row (64-bit: 2147483648 is fine; 0 finishes at once).
/// A body of zero duration runs once per step.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, uint64_t times);
  bool initWithAction(FiniteTimeAction* action, uint64_t times);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(float t) override;
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;
  uint64_t getTimes() const { return times_; }
  /// Completed runs of the body so far.
  uint64_t getCompleted() const { return completed_; }

 private:
  RefPtr<FiniteTimeAction> inner_;
  uint64_t times_ = 1;
  uint64_t completed_ = 0;
};

/// Runs an interval action again and again until stopped; never done. A body of zero duration
/// runs once per step.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  bool initWithAction(ActionInterval* action);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return false; }
  void stop() override;
  Action* clone() const override;
  Action* reverse() const override;
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine
