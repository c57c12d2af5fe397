#include "ui/ShakeAction.h"

#include <random>

#include "engine/create.h"

namespace {

// The shake's jitter is cosmetic, so it has its own generator instead of drawing from the game's
// random seam (which the rules and scripted runs depend on). Fixed seed: runs stay reproducible.
double unitRandom() {
  static std::mt19937 generator(1u);
  // [0, 1): 32 random bits over 2^32.
  return static_cast<double>(generator()) / 4294967296.0;
}

}  // namespace

ShakeAction* ShakeAction::create(float duration, engine::Vec2 strength, bool decays, int shakes) {
  return engine::createWith<ShakeAction>(&ShakeAction::initWithDuration, duration, strength, decays, shakes);
}

ShakeAction* ShakeAction::create(float duration, engine::Vec2 strength) {
  return create(duration, strength, true, 0);
}

ShakeAction* ShakeAction::create(float duration, engine::Vec2 strength, bool decays) {
  return create(duration, strength, decays, 0);
}

ShakeAction* ShakeAction::create(float duration, engine::Vec2 strength, int shakes) {
  return create(duration, strength, true, shakes);
}

bool ShakeAction::initWithDuration(float duration, engine::Vec2 strength, bool decays, int shakes) {
  ActionInterval::initWithDuration(duration);
  shakes_ = shakes > 0 ? shakes : 0;
  shakeInterval_ = shakes_ == 0 ? 0.0f : 1.0f / static_cast<float>(shakes_);
  decays_ = decays;
  strength_ = strength;
  return true;
}

engine::Action* ShakeAction::clone() const { return create(getDuration(), strength_, decays_, shakes_); }

ShakeAction::~ShakeAction() = default;

void ShakeAction::update(float t) {
  if (!target_) return;
  if (shakeInterval_ != 0) {
    if (t < nextShakeTime_) return;
    nextShakeTime_ += shakeInterval_;
  }
  if (decays_) currentAmplitude_ = strength_ * (1.0f - t);

  const float r1 = static_cast<float>(unitRandom());
  const float r2 = static_cast<float>(unitRandom());
  const engine::Vec2 offset((2 * r1 - 1) * currentAmplitude_.x, (2 * r2 - 1) * currentAmplitude_.y);

  target_->setPosition(unshaken() + offset);
  lastOffset_ = offset;
  lastSet_ = target_->getPosition();
}

void ShakeAction::startWithTarget(engine::Node* target) {
  ActionInterval::startWithTarget(target);
  currentAmplitude_ = strength_;
  lastOffset_ = engine::Vec2();
  nextShakeTime_ = 0;
  base_ = target->getPosition();
  lastSet_ = base_;
}

void ShakeAction::stop() {
  if (target_) {
    target_->setPosition(unshaken());
    lastOffset_ = engine::Vec2();
  }
  ActionInterval::stop();
}

engine::Vec2 ShakeAction::unshaken() {
  // Position minus our own last offset. While nobody else moved the node since our last shake,
  // the remembered position is used as is, so a lone shake puts the node back bit for bit
  // (p + d - d is not always p in floating point).
  const engine::Vec2 current = target_->getPosition();
  if (!(current == lastSet_)) base_ = current - lastOffset_;
  return base_;
}
