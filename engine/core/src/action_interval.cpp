/*
 * Actions that spread a change over time, and the containers that order, overlap or repeat other
 * actions. A simple action reads the node's state in startWithTarget() and then sets the node from
 * a fraction t in update(). The containers work in seconds instead: step(dt) hands time to the
 * children and returns what was left over, so that a following child can begin within the same
 * step. Their update() turns a fraction back into such a step. A null target_ after a child's step
 * means the container itself was stopped meanwhile.
 */
#include "engine/action_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
// Computes in float and rounds to the nearest value: 0 to 255 at t = 0.5 gives 127.5, which
// becomes 128. The clamp matters when t leaves 0..1: 200 to 250 at t = 1.2 gives 260, which is
// held at 255 instead of not fitting the byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// ---- MoveBy / MoveTo --------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) {
  return createWith<MoveBy>(&MoveBy::initWithDuration, duration, delta);
}

bool MoveBy::initWithDuration(float duration, Vec2 delta) {
  ActionInterval::initWithDuration(duration);
  delta_ = delta;
  return true;
}

// start_ is the base of the move and previous_ the position this action last set. They begin
// equal, so the first update picks up only movement made since the start.
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last update (a shake, another move) is kept.
  Vec2 current = target_->getPosition();
  // With delta_ x = 100, t = 0.5 puts a node from 0 at 50. If something else then shifts it to 60,
  // start_ becomes 10 and t = 0.6 gives 10 + 60 = 70, so both movements add up.
  start_ += current - previous_;
  Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}

Action* MoveBy::clone() const { return MoveBy::create(getDuration(), delta_); }
Action* MoveBy::reverse() const { return MoveBy::create(getDuration(), -delta_); }

MoveTo* MoveTo::create(float duration, Vec2 position) {
  return createWith<MoveTo>(&MoveTo::initWithDuration, duration, position);
}

bool MoveTo::initWithDuration(float duration, Vec2 position) {
  // The distance is unknown until a node is given, so an empty delta stands in until
  // startWithTarget().
  MoveBy::initWithDuration(duration, Vec2());
  end_ = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Worked out at each start, so a repeated or cloned action heads for the same end point from
  // wherever the node is then.
  delta_ = end_ - target->getPosition();
}

Action* MoveTo::clone() const { return MoveTo::create(getDuration(), end_); }
// Bypasses MoveBy::reverse(), which would negate a delta_ that depends on the node's position at
// the start.
Action* MoveTo::reverse() const { return Action::reverse(); }

// ---- ScaleTo / ScaleBy ------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  return createWith<ScaleTo>(&ScaleTo::initWithDuration, duration, sx, sy);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
  ActionInterval::initWithDuration(duration);
  endX_ = sx;
  endY_ = sy;
  return true;
}

// The start scale is read here and not at creation, so the action continues from whatever an
// earlier action in a sequence left behind.
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

Action* ScaleTo::clone() const { return ScaleTo::create(getDuration(), endX_, endY_); }
Action* ScaleTo::reverse() const { return Action::reverse(); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  return createWith<ScaleBy>(&ScaleBy::initWithDuration, duration, sx, sy);
}

void ScaleBy::startWithTarget(Node* target) {
  // Calls the ActionInterval version directly, because ScaleTo's would treat the factors as final
  // scales. A node at scale 2 with factor 3 gets a delta of 2 * 3 - 2 = 4, so the inherited
  // update() passes 4 at t = 0.5 and reaches 6 at t = 1.
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // endX_/endY_ hold the factors here.
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

Action* ScaleBy::clone() const { return ScaleBy::create(getDuration(), endX_, endY_); }

Action* ScaleBy::reverse() const {
  // A factor of zero has no reciprocal, so no opposite scaling can be built. Otherwise a factor of
  // 4 is undone by 0.25.
  if (endX_ == 0 || endY_ == 0) return Action::reverse();
  return ScaleBy::create(getDuration(), 1.0f / endX_, 1.0f / endY_);
}

// ---- RotateTo / RotateBy ----------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  return createWith<RotateTo>(&RotateTo::initWithDuration, duration, degrees);
}

bool RotateTo::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  end_ = degrees;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.0f);
  // Picks the shorter way round. From 350 to 10 the difference is -340, which is below -180 and
  // becomes 20, so the node turns forward from 350 to 370 instead of almost a full turn back. A
  // difference of exactly 180 either way keeps its sign.
  delta_ = std::fmod(end_ - start_, 360.0f);
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

Action* RotateTo::clone() const { return RotateTo::create(getDuration(), end_); }
Action* RotateTo::reverse() const { return Action::reverse(); }

RotateBy* RotateBy::create(float duration, float degrees) {
  return createWith<RotateBy>(&RotateBy::initWithDuration, duration, degrees);
}

bool RotateBy::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  delta_ = degrees;
  return true;
}

// Unlike RotateTo, neither the start nor the delta is wrapped, so 720 degrees really makes two
// turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

Action* RotateBy::clone() const { return RotateBy::create(getDuration(), delta_); }
Action* RotateBy::reverse() const { return RotateBy::create(getDuration(), -delta_); }

// ---- fades ------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return createWith<FadeTo>(&FadeTo::initWithDuration, duration, opacity);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  to_ = opacity;
  return true;
}

// The fade begins at the node's current opacity. A FadeIn on a half-opaque node therefore rises
// from there and does not jump to 0 first.
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

Action* FadeTo::clone() const { return FadeTo::create(getDuration(), to_); }
Action* FadeTo::reverse() const { return Action::reverse(); }

FadeIn* FadeIn::create(float duration) {
  return createWith<FadeIn>(&FadeIn::initWithDuration, duration, 255);
}
Action* FadeIn::clone() const { return FadeIn::create(getDuration()); }
// The opposite of a fade in ends at 0 and that of a fade out at 255, whatever opacity the node had
// before the first fade.
Action* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
  return createWith<FadeOut>(&FadeOut::initWithDuration, duration, 0);
}
Action* FadeOut::clone() const { return FadeOut::create(getDuration()); }
Action* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

// ---- tints ------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return createWith<TintTo>(&TintTo::initWithDuration, duration, Color3B(r, g, b));
}

bool TintTo::initWithDuration(float duration, Color3B to) {
  ActionInterval::initWithDuration(duration);
  to_ = to;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(
      Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

Action* TintTo::clone() const { return TintTo::create(getDuration(), to_.r, to_.g, to_.b); }
Action* TintTo::reverse() const { return Action::reverse(); }

// The offsets are signed and wider than a channel, so they can darken as well as brighten.
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  return createWith<TintBy>(&TintBy::initWithDuration, duration, dr, dg, db);
}

bool TintBy::initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db) {
  ActionInterval::initWithDuration(duration);
  dr_ = dr;
  dg_ = dg;
  db_ = db;
  return true;
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintBy::update(float t) {
  if (!target_) return;
  // Adds the scaled offset to the starting channel and clamps the result, not the offset: 200 with
  // an offset of 100 gives 250 at t = 0.5 and is held at 255 at t = 1.
  auto ch = [t](uint8_t from, int16_t d) {
    return static_cast<uint8_t>(std::clamp(std::lround(from + d * t), 0L, 255L));
  };
  target_->setColor(Color3B(ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)));
}

Action* TintBy::clone() const { return TintBy::create(getDuration(), dr_, dg_, db_); }

Action* TintBy::reverse() const {
  // Negating an int16_t yields an int, hence the casts back.
  return TintBy::create(getDuration(), static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                        static_cast<int16_t>(-db_));
}

// ---- Blink ------------------------------------------------------------------------------

Blink* Blink::create(float duration, uint32_t blinks) {
  return createWith<Blink>(&Blink::initWithDuration, duration, blinks);
}

bool Blink::initWithDuration(float duration, uint32_t blinks) {
  ActionInterval::initWithDuration(duration);
  // update() divides by blinks_, so zero is raised to one.
  blinks_ = blinks == 0 ? 1 : blinks;
  return true;
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  // Each blink takes an equal slice, hidden in its first half and visible in its second. With two
  // blinks the slice is 0.5: hidden up to t = 0.25, visible after it, and hidden again at 0.5
  // where the remainder returns to 0. At t = 1 the node may likewise be hidden, which is why
  // stop() restores it.
  float slice = 1.0f / static_cast<float>(blinks_);
  float m = std::fmod(t, slice);
  target_->setVisible(m > slice / 2);
}

// Puts back the visibility found at the start, whether the blinking finished or was cut short.
// This must come before the base stop() while target_ is still at hand.
void Blink::stop() {
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

Action* Blink::clone() const { return Blink::create(getDuration(), blinks_); }
Action* Blink::reverse() const { return clone(); }

// ---- DelayTime --------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
  return createWith<DelayTime>(&DelayTime::initWithDuration, duration);
}
Action* DelayTime::clone() const { return DelayTime::create(getDuration()); }
Action* DelayTime::reverse() const { return clone(); }

// ---- Animate ----------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
  // Checked here because initWithAnimation() dereferences the pointer at once.
  if (!animation) {
    logMessage(LogLevel::Warn, "action", "Animate::create: null animation");
    return nullptr;
  }
  return createWith<Animate>(&Animate::initWithAnimation, animation);
}

bool Animate::initWithAnimation(Animation* animation) {
  animation_ = animation;
  // The duration is copied once, while update() reads the frame list live. Frames added later
  // share the old duration and do not lengthen it.
  duration_ = animation->getDuration();
  return true;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The frame is remembered only when the animation asks for it, so a null originalFrame_ tells
  // stop() to leave the last frame showing.
  originalFrame_ = animation_->getRestoreOriginalFrame() ? target->getDisplayFrame() : nullptr;
  // No index equals -1, so the first update sets a frame even when it is frame 0.
  shown_ = -1;
}

void Animate::update(float t) {
  if (!target_) return;
  const auto& frames = animation_->getFrames();
  if (frames.empty()) return;
  const double n = static_cast<double>(frames.size());
  const double units = n * animation_->getLoops();
  // The small bias keeps a frame boundary that t reaches exactly from flickering to the next step.
  auto k = static_cast<int64_t>(std::floor(static_cast<double>(t) * units + 1e-6));
  // Four frames and two loops make 8 units: t = 0.3 gives 2.4 and frame 2, t = 0.625 gives unit 5
  // and frame 5 % 4 = 1. At t = 1 the unit would be 8, which wraps to frame 0, so the clamp to 7
  // keeps the last frame on screen.
  k = std::clamp<int64_t>(k, 0, static_cast<int64_t>(units) - 1);
  int64_t index = k % static_cast<int64_t>(frames.size());
  // The display frame is set only when the index changes, not on each update.
  if (index != shown_) {
    shown_ = index;
    target_->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
  }
}

void Animate::stop() {
  if (target_ && originalFrame_) target_->setDisplayFrame(originalFrame_);
  // Dropping the frame also keeps a second stop() from putting it back again.
  originalFrame_ = nullptr;
  ActionInterval::stop();
}

// The copy shares the Animation object, so a later change to its frames shows in both, while the
// progress fields stay separate.
Action* Animate::clone() const { return Animate::create(animation_); }

Action* Animate::reverse() const {
  // Builds a new Animation, since turning the shared one round would also affect other actions
  // that use it. Delay, loops and the restore setting carry over.
  std::vector<Ref*> frames;
  for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
    frames.push_back(*it);
  Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return Animate::create(reversed);
}

// ---- Sequence ---------------------------------------------------------------------------

namespace {
// One null entry rejects the whole list, and the caller then returns null instead of a shortened
// container. The init functions read each entry's duration without a check and rely on this.
bool allPresent(FiniteTimeAction* const* actions, std::size_t count, const char* what) {
  if (count == 0) {
    logf(LogLevel::Warn, "action", "%s: no actions", what);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!actions[i]) {
      logf(LogLevel::Warn, "action", "%s: null action", what);
      return false;
    }
  }
  return true;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  if (!allPresent(actions.begin(), actions.size(), "Sequence")) return nullptr;
  return createWith<Sequence>(&Sequence::initWithList, actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  if (!allPresent(actions.data(), actions.size(), "Sequence")) return nullptr;
  return createWith<Sequence>(&Sequence::initWithList, actions.data(), actions.size());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  return initWithList(actions.data(), actions.size());
}

// Children run one after another, so durations add up: 0.5 s and 1 s make 1.5 s. An empty list
// reports failure.
bool Sequence::initWithList(FiniteTimeAction* const* actions, std::size_t count) {
  actions_.clear();
  actions_.reserve(count);
  duration_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = actions[i];
    actions_.emplace_back(a);
    duration_ += a->getDurationPrecise();
  }
  return !actions_.empty();
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No child starts yet. Each one starts in step() when its turn comes, so that a MoveTo, for
  // example, measures from where the child before it left the node.
  current_ = 0;
  currentStarted_ = false;
}

// Returns the time not used, or 0 while still running. With children of 0.5 s and 1 s, a step of
// 0.7 finishes the first, passes the remaining 0.2 to the second and returns 0. Once done, the
// whole dt goes back to the caller.
double Sequence::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  double left = dt;
  while (current_ < actions_.size()) {
    FiniteTimeAction* a = actions_[current_];
    if (!currentStarted_) {
      a->startWithTarget(target_);
      currentStarted_ = true;
    }
    left = a->step(left);
    if (!target_) return 0;  // stopped from inside (a call-back stopped its own node's actions)
    if (!a->isDone()) return 0;
    a->stop();
    // Cleared before moving on, so that the next child gets its own start and stop() does not
    // touch one that has not begun.
    currentStarted_ = false;
    ++current_;
  }
  done_ = true;
  return left;
}

void Sequence::update(float t) {
  // Turns a fraction into the seconds still to run: a 2 s sequence with 0.5 s elapsed and t = 0.5
  // steps by 1.0 - 0.5 = 0.5. A t that goes back gives a negative delta and is ignored, so
  // children are not rewound.
  double delta = static_cast<double>(t) * duration_ - elapsed_;
  if (t >= 1.0f) delta = std::max(delta, duration_ - elapsed_);
  if (delta > 0) step(delta);
}

void Sequence::stop() {
  // Only the current child can be running, as earlier ones were stopped in step() and later ones
  // have not started. The target check skips a child that has already stopped.
  if (currentStarted_ && current_ < actions_.size() && actions_[current_]->getTarget())
    actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

Action* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  // Children are cloned too, because each holds the state of its own run and cannot serve two
  // sequences at once.
  for (auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
  return Sequence::create(copies);
}

// Mirrors the order as well as the children: A then B becomes reversed B then reversed A. If one
// child yields null, the whole reversal does, since leaving it out would change the result.
Action* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    auto* r = static_cast<FiniteTimeAction*>((*it)->reverse());
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return Sequence::create(rev);
}

// ---- Spawn ------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  if (!allPresent(actions.begin(), actions.size(), "Spawn")) return nullptr;
  return createWith<Spawn>(&Spawn::initWithList, actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  if (!allPresent(actions.data(), actions.size(), "Spawn")) return nullptr;
  return createWith<Spawn>(&Spawn::initWithList, actions.data(), actions.size());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create({first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  return initWithList(actions.data(), actions.size());
}

bool Spawn::initWithList(FiniteTimeAction* const* actions, std::size_t count) {
  actions_.clear();
  actions_.reserve(count);
  duration_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = actions[i];
    actions_.emplace_back(a);
    // Children run side by side, so the longest one sets the duration.
    duration_ = std::max(duration_, a->getDurationPrecise());
  }
  finished_.assign(actions_.size(), 0);
  return !actions_.empty();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The flags must be cleared at each start, or a spawn inside a Repeat would skip its children
  // from the second round on.
  std::fill(finished_.begin(), finished_.end(), 0);
  for (auto& a : actions_) a->startWithTarget(target);
}

// Each unfinished child gets the full dt. Children that end early are stopped at once and flagged,
// so later steps pass them by while the longer ones go on.
double Spawn::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  bool all = true;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    a->step(dt);
    if (!target_) return 0;
    if (a->isDone()) {
      // Flagged before stop(), so that a Spawn::stop() set off from there does not stop this child
      // twice.
      finished_[i] = 1;
      a->stop();
    } else {
      all = false;
    }
  }
  if (!all) return 0;
  done_ = true;
  // The leftover is measured against the longest child: with children of 1 s and 2 s, a single
  // step of 2.5 returns 0.5.
  return elapsed_ - duration_;
}

// Steps forward by the difference to the elapsed time, as in Sequence::update().
void Spawn::update(float t) {
  double delta = static_cast<double>(t) * duration_ - elapsed_;
  if (t >= 1.0f) delta = std::max(delta, duration_ - elapsed_);
  if (delta > 0) step(delta);
}

// Several children may still be running here, unlike in a sequence. Setting the flags makes a
// repeated call pass over them.
void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    finished_[i] = 1;
  }
  ActionInterval::stop();
}

Action* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
  return Spawn::create(copies);
}

// The order stays as it is, because the children start together. One null reversal again cancels
// the whole.
Action* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (auto& a : actions_) {
    auto* r = static_cast<FiniteTimeAction*>(a->reverse());
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return Spawn::create(rev);
}

// ---- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, uint64_t times) {
  if (!action) {
    logMessage(LogLevel::Warn, "action", "Repeat: null action");
    return nullptr;
  }
  return createWith<Repeat>(&Repeat::initWithAction, action, times);
}

bool Repeat::initWithAction(FiniteTimeAction* action, uint64_t times) {
  inner_ = action;
  times_ = times;
  // An inner action of 0.5 s repeated three times lasts 1.5 s.
  duration_ = action->getDurationPrecise() * static_cast<double>(times);
  return true;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  // With zero repeats the inner action is not started, and the first step() reports done and
  // returns its dt unused.
  if (times_ > 0) inner_->startWithTarget(target);
}

// Time left over from one round flows into the next, so rounds do not drift: with an inner action
// of 0.5 s, a step of 0.7 completes one round and puts 0.2 into the second. The inner action is
// stopped and started again between rounds, which makes it read the node's state afresh.
double Repeat::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (times_ == 0) {
    done_ = true;
    return dt;
  }
  double left = dt;
  for (;;) {
    left = inner_->step(left);
    if (!target_) return 0;
    if (!inner_->isDone()) return 0;
    inner_->stop();
    ++completed_;
    if (completed_ >= times_) {
      done_ = true;
      return left;
    }
    inner_->startWithTarget(target_);
    // A body that takes no time would otherwise run all its repeats in one step.
    if (inner_->getDurationPrecise() <= kTimeEpsilon) return 0;
  }
}

void Repeat::update(float t) {
  double delta = static_cast<double>(t) * duration_ - elapsed_;
  if (t >= 1.0f) delta = std::max(delta, duration_ - elapsed_);
  if (delta > 0) step(delta);
}

void Repeat::stop() {
  // The inner action has no target after its last round or with zero repeats, and then needs no
  // stop.
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

Action* Repeat::clone() const {
  return Repeat::create(static_cast<FiniteTimeAction*>(inner_->clone()), times_);
}

Action* Repeat::reverse() const {
  auto* r = static_cast<FiniteTimeAction*>(inner_->reverse());
  return r ? Repeat::create(r, times_) : nullptr;
}

// ---- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    logMessage(LogLevel::Warn, "action", "RepeatForever: null action");
    return nullptr;
  }
  return createWith<RepeatForever>(&RepeatForever::initWithAction, action);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
  inner_ = action;
  return true;
}

// There is no total length, so this goes through Action and not ActionInterval.
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

// done_ is not set here, so the action runs until something stops it. The return value is 0
// because no time is ever left for a successor.
double RepeatForever::step(double dt) {
  double left = dt;
  for (;;) {
    left = inner_->step(left);
    if (!target_) return 0;
    if (!inner_->isDone()) return 0;
    inner_->stop();
    inner_->startWithTarget(target_);
    // Without this exit an inner action that takes no time would keep the loop from ending. It
    // runs one round per step instead.
    if (inner_->getDurationPrecise() <= kTimeEpsilon) return 0;
  }
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  Action::stop();
}

Action* RepeatForever::clone() const {
  return RepeatForever::create(static_cast<ActionInterval*>(inner_->clone()));
}

Action* RepeatForever::reverse() const {
  auto* r = static_cast<ActionInterval*>(inner_->reverse());
  return r ? RepeatForever::create(r) : nullptr;
}

// ---- Animation --------------------------------------------------------------------------

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerFrame, uint32_t loops) {
  auto* a = new Animation;
  // Goes through addFrame(), which drops null frames, so the list can end up shorter than the one
  // passed in.
  for (Ref* f : frames) a->addFrame(f);
  a->setDelayPerUnit(delayPerFrame);
  a->setLoops(loops);
  a->autorelease();
  return a;
}

// An empty animation to be filled with addFrame(). Animate::update() leaves the node alone while
// there are no frames.
Animation* Animation::create() { return create({}, 0, 1); }

void Animation::addFrame(Ref* frame) {
  if (frame) frames_.emplace_back(frame);
}

}  // namespace engine
