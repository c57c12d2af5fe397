#pragma once
// The one way reference-counted objects are made: construct, initialise, hand to the autorelease
// pool, or free and return null when the initialiser fails. Every create() factory goes through
// these, so no factory writes its own new/release pair.
#include <functional>
#include <utility>

#include "engine/ref.h"

namespace engine {

namespace detail {
/// Runs `init` on a freshly constructed `object` (count 1, owned by the caller); returns it
/// autoreleased when init answers true, else releases it (deleting it) and returns null.
template <class T, class Init, class... A>
T* adoptInitialised(T* object, Init&& init, A&&... args) {
  if (!std::invoke(std::forward<Init>(init), object, std::forward<A>(args)...)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}
}  // namespace detail

/// Constructs a T with `args`, runs its init() and returns it autoreleased (null when init fails).
template <class T, class... A>
T* create(A&&... args) {
  return detail::adoptInitialised(new T(std::forward<A>(args)...), [](T* object) { return object->init(); });
}

/// Default-constructs a T, runs `init` with `args` and returns it autoreleased (null when init
/// fails). `init` is a member returning bool (&Sprite::initWithTexture) or anything callable as
/// init(T*, args...), for factories whose set-up has several steps.
template <class T, class Init, class... A>
T* createWith(Init&& init, A&&... args) {
  return detail::adoptInitialised(new T(), std::forward<Init>(init), std::forward<A>(args)...);
}

}  // namespace engine
