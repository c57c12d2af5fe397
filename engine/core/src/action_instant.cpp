/*
 * Zero-length actions that make one change to their target node, such as its visibility, position
 * or place in the tree. The change happens in execute(), which does nothing while target_ is null.
 * clone() builds a new action from the same stored settings, and the reversals pair Show with Hide
 * and give a toggle another toggle.
 */
#include "engine/action_instant.h"

#include "engine/log.h"

namespace engine {

// A call has no opposite, so a reversed sequence makes the same call again at its mirrored place.
Action* CallFunc::reverse() const { return clone(); }
Action* CallFuncN::reverse() const { return clone(); }

Show* Show::create() { return autoreleased(new Show); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }
Action* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }
Action* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility); }
void ToggleVisibility::execute() {
  if (target_) target_->setVisible(!target_->isVisible());
}
Action* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
Action* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

Place* Place::create(Vec2 position) {
  auto* a = new Place;
  a->position_ = position;
  return autoreleased(a);
}
void Place::execute() {
  if (target_) target_->setPosition(position_);
}
Action* Place::clone() const { return Place::create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf;
  a->cleanup_ = cleanup;
  return autoreleased(a);
}
void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
Action* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

}  // namespace engine
