#pragma once
// A timed action that jitters its target around wherever the target is, and takes its own
// displacement back when it stops, so it combines with moves running at the same time.
#include "engine/action.h"
#include "engine/geometry.h"

class ShakeAction : public engine::ActionInterval {
 public:
  /// `duration` seconds, amplitude `strength` (design units in x and y); with `decays` the
  /// amplitude falls linearly to zero; `shakes` evenly spaced shakes (0: one every step).
  /// Autoreleased.
  static ShakeAction* create(float duration, engine::Vec2 strength, bool decays, int shakes);
  /// Decaying, one shake every step.
  static ShakeAction* create(float duration, engine::Vec2 strength);
  /// One shake every step.
  static ShakeAction* create(float duration, engine::Vec2 strength, bool decays);
  /// Decaying, `shakes` shakes.
  static ShakeAction* create(float duration, engine::Vec2 strength, int shakes);

  /// Fills a new action; a negative number of shakes counts as 0. Returns true.
  bool initWithDuration(float duration, engine::Vec2 strength, bool decays, int shakes);

  /// Same duration, strength, decay flag and number of shakes; autoreleased, not started.
  engine::Action* clone() const override;
  ~ShakeAction() override;
  /// One step at elapsed fraction `t` (0..1).
  void update(float t) override;
  void startWithTarget(engine::Node* target) override;
  /// Takes the last offset back off the target, then the ordinary stop.
  void stop() override;

  /// Fraction of the duration between two shakes (0: every step).
  float getShakeInterval() const { return shakeInterval_; }
  bool isDecays() const { return decays_; }
  engine::Vec2 getStrength() const { return strength_; }
  int getShakes() const { return shakes_; }
  /// Displacement the last shake applied (zero before the first and after stop).
  engine::Vec2 getLastOffset() const { return lastOffset_; }

 private:
  float shakeInterval_ = 0;
  float nextShakeTime_ = 0;
  bool decays_ = true;
  engine::Vec2 strength_;
  engine::Vec2 currentAmplitude_;
  engine::Vec2 lastOffset_;
  int shakes_ = 0;
  // The target's position without our offset, and the position we last gave it.
  engine::Vec2 base_;
  engine::Vec2 lastSet_;

  engine::Vec2 unshaken();
};
