#pragma once
// Intrusive reference counting, the autorelease pool and a retaining smart pointer.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/small_pool.h"

namespace engine {

/// Base of every reference-counted engine object. A new object has a count of 1 and belongs to
/// whoever made it; `create()` factories hand it to the autorelease pool so it lives until the
/// end of the frame unless someone retains it. Objects come from the small-object pool
/// (small_pool.h), so actions and nodes made and dropped in a steady state do not call malloc.
class Ref {
 public:
  static void* operator new(std::size_t bytes) { return smallAllocate(bytes); }
  /// Sized: the virtual destructor passes the size of the object's own class.
  static void operator delete(void* block, std::size_t bytes) noexcept { smallFree(block, bytes); }

  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  /// Adds one owner.
  void retain();
  /// Drops one owner; deletes the object when none is left.
  void release();
  /// Schedules one release at the next drain of the pool (end of the frame). Returns this.
  Ref* autorelease();
  /// Current number of owners (pending autoreleases included).
  int32_t referenceCount() const { return refs_; }

 private:
  int32_t refs_ = 1;
};

/// The pool of pending releases; the director drains it after every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object);
  /// Releases every object added since the last drain (objects added during the drain are
  /// released too).
  void drain();
  /// Number of objects waiting.
  std::size_t size() const;
  /// True while `object` waits in the pool (tests use this).
  bool contains(const Ref* object) const;
};

/// Autoreleases a freshly constructed object and returns it typed.
template <class T>
T* autoreleased(T* object) {
  if (object) object->autorelease();
  return object;
}

/// Retaining pointer for owned fields: retains on assignment, releases on reset and destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }  // NOLINT: implicit by design
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(const RefPtr& o) {
    reset(o.p_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      if (p_) p_->release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  RefPtr& operator=(T* p) {
    reset(p);
    return *this;
  }
  /// Retains `p` (if any), then releases the old object.
  void reset(T* p = nullptr) {
    if (p) p->retain();
    if (p_) p_->release();
    p_ = p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }  // NOLINT: lets owned fields pass where raw pointers go

 private:
  T* p_ = nullptr;
};

}  // namespace engine
