#pragma once
// Instant actions: call-backs, show/hide, place, remove-self. They happen in the step they are
// due and take no time. Every create() returns an autoreleased action.
#include <functional>

#include "engine/action.h"

namespace engine {

/// Calls a function. The call may stop or start actions, remove nodes, and change scenes.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  Action* clone() const override;
  Action* reverse() const override;  // a copy

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  Action* clone() const override;
  Action* reverse() const override;  // a copy

 protected:
  void execute() override;

 private:
  std::function<void(Node*)> fn_;
};

/// Makes the target visible; reverse is Hide.
class Show : public ActionInstant {
 public:
  static Show* create();
  Action* clone() const override;
  Action* reverse() const override;

 protected:
  void execute() override;
};

/// Makes the target invisible; reverse is Show.
class Hide : public ActionInstant {
 public:
  static Hide* create();
  Action* clone() const override;
  Action* reverse() const override;

 protected:
  void execute() override;
};

/// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  Action* clone() const override;
  Action* reverse() const override;

 protected:
  void execute() override;
};

/// Sets the target's position.
class Place : public ActionInstant {
 public:
  static Place* create(Vec2 position);
  Action* clone() const override;

 protected:
  void execute() override;

 private:
  Vec2 position_;
};

/// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  Action* clone() const override;

 protected:
  void execute() override;

 private:
  bool cleanup_ = true;
};

}  // namespace engine
