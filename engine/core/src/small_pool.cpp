#include "engine/small_pool.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

constexpr std::size_t kClasses = kSmallPoolLargest / kSmallPoolGranularity;
// An empty list is refilled with a slab of blocks at once, so a new peak of live objects costs
// one malloc per slab, not one per object.
constexpr std::size_t kSlabBytes = 16384;
constexpr std::size_t kMinSlabBlocks = 4;

struct FreeBlock {
  FreeBlock* next;
};

// Never destroyed: objects may be freed by static destructors after this file's would run.
struct Pool {
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  FreeBlock* heads[kClasses] = {};
  std::size_t idle = 0;
};
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

class Locked {
 public:
  explicit Locked(Pool& p) : p_(p) {
    while (p_.lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { p_.lock.clear(std::memory_order_release); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Pool& p_;
};

std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kSmallPoolGranularity; }

}  // namespace

void* smallAllocate(std::size_t bytes) {
  if (!TOLPI_SMALL_POOL_ENABLED || bytes > kSmallPoolLargest) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  Pool& p = pool();
  const std::size_t blockBytes = (c + 1) * kSmallPoolGranularity;
  Locked hold(p);
  if (!p.heads[c]) {
    const std::size_t blocks = std::max(kMinSlabBlocks, kSlabBytes / blockBytes);
    auto* slab = static_cast<unsigned char*>(::operator new(blocks* blockBytes));
    for (std::size_t i = blocks; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
      b->next = p.heads[c];
      p.heads[c] = b;
    }
    p.idle += blocks;
  }
  FreeBlock* b = p.heads[c];
  p.heads[c] = b->next;
  --p.idle;
  return b;
}

void smallFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!TOLPI_SMALL_POOL_ENABLED || bytes > kSmallPoolLargest) {
    ::operator delete(block);
    return;
  }
  Pool& p = pool();
  Locked hold(p);
  auto* b = static_cast<FreeBlock*>(block);
  const std::size_t c = classOf(bytes);
  b->next = p.heads[c];
  p.heads[c] = b;
  ++p.idle;
}

std::size_t smallPoolIdleBlocks() {
  Pool& p = pool();
  Locked hold(p);
  return p.idle;
}

}  // namespace engine
