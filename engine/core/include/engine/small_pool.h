#pragma once
// Free lists for the engine's small, short-lived objects (actions, call-backs, their lists, the
// action manager's entries), so that a steady state of objects made and dropped every few frames
// reuses memory instead of calling malloc. Blocks are grouped by size in steps of
// kSmallPoolGranularity bytes up to kSmallPoolLargest; larger requests go to operator new. Freed
// blocks stay in their list for the next object of that size (a pool only grows to the most
// objects of one size alive at once). Thread-safe.
//
// Under AddressSanitizer every request goes straight to operator new and delete, so leaks,
// double frees and use after free are still reported at the object.
#include <cstddef>
#include <new>

namespace engine {

constexpr std::size_t kSmallPoolGranularity = 16;  // malloc's own alignment on 64-bit
constexpr std::size_t kSmallPoolLargest = 1024;    // a sprite fits; bigger objects are rare

#if defined(__SANITIZE_ADDRESS__)
#define TOLPI_SMALL_POOL_ENABLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLPI_SMALL_POOL_ENABLED 0
#endif
#endif
#ifndef TOLPI_SMALL_POOL_ENABLED
#define TOLPI_SMALL_POOL_ENABLED 1
#endif

/// A block of at least `bytes`, aligned for any object up to alignof(std::max_align_t).
void* smallAllocate(std::size_t bytes);
/// Gives back a block from smallAllocate(`bytes`) (the same `bytes`).
void smallFree(void* block, std::size_t bytes) noexcept;
/// Blocks waiting in the free lists (tests).
std::size_t smallPoolIdleBlocks();

/// A standard allocator over the pool, for the containers of pooled objects.
template <class T>
struct SmallAllocator {
  using value_type = T;
  SmallAllocator() = default;
  template <class U>
  SmallAllocator(const SmallAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t n) { return static_cast<T*>(smallAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { smallFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallAllocator<U>&) const noexcept {
    return true;
  }
};

/// Base whose operator new and delete use the pool: derive a small class made often from it.
struct SmallPooled {
  static void* operator new(std::size_t bytes) { return smallAllocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { smallFree(block, bytes); }
};

}  // namespace engine
