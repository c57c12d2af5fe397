#pragma once
// Instant actions: call-backs, show/hide, place, remove-self. They happen in the step they are
// due and take no time. Every create() returns an autoreleased action.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/action.h"

namespace engine {

namespace detail {
template <class F>
class CallFuncOf;
template <class F>
class CallFuncNOf;
template <class F>
struct MayBeEmpty : std::bool_constant<std::is_pointer_v<F> || std::is_member_pointer_v<F>> {};
template <class Signature>
struct MayBeEmpty<std::function<Signature>> : std::true_type {};
}  // namespace detail

/// Calls a function. The call may stop or start actions, remove nodes, and change scenes.
/// The callable is kept inside the action itself (no std::function), so a lambda's captures
/// cost no allocation of their own; an empty std::function or null pointer does nothing.
class CallFunc : public ActionInstant {
 public:
  template <class F>
  static CallFunc* create(F&& fn) {
    return autoreleased(new detail::CallFuncOf<std::decay_t<F>>(std::forward<F>(fn)));
  }
  Action* reverse() const override;  // a copy

 protected:
  void execute() override { call(); }
  virtual void call() = 0;
};

/// Calls a function with the target node; kept as CallFunc keeps it.
class CallFuncN : public ActionInstant {
 public:
  template <class F>
  static CallFuncN* create(F&& fn) {
    return autoreleased(new detail::CallFuncNOf<std::decay_t<F>>(std::forward<F>(fn)));
  }
  Action* reverse() const override;  // a copy

 protected:
  void execute() override { call(target_); }
  virtual void call(Node* target) = 0;
};

namespace detail {
// A stored callable; an empty std::function or a null pointer is not called.
template <class F>
struct Callable {
  F fn;
  template <class... A>
  void operator()(A... args) {
    if constexpr (MayBeEmpty<F>::value) {
      if (!fn) return;
    }
    std::invoke(fn, args...);
  }
};

template <class F>
class CallFuncOf final : public CallFunc {
 public:
  explicit CallFuncOf(F fn) : fn_{std::move(fn)} {}
  Action* clone() const override { return autoreleased(new CallFuncOf(fn_.fn)); }

 private:
  void call() override { fn_(); }
  Callable<F> fn_;
};

template <class F>
class CallFuncNOf final : public CallFuncN {
 public:
  explicit CallFuncNOf(F fn) : fn_{std::move(fn)} {}
  Action* clone() const override { return autoreleased(new CallFuncNOf(fn_.fn)); }

 private:
  void call(Node* target) override { fn_(target); }
  Callable<F> fn_;
};
}  // namespace detail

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
