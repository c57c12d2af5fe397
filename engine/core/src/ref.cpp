#include "engine/ref.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
  if (refs_ <= 0) {
    logf(LogLevel::Error, "ref", "release of an object with no owner (%p)", static_cast<void*>(this));
    return;
  }
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

namespace {
// Two buffers swapped at each drain pass, so a steady state of autoreleases allocates nothing.
struct PoolState {
  std::vector<Ref*> pending;
  std::vector<Ref*> draining;
};
PoolState& state() {
  static PoolState* s = new PoolState;  // never destroyed: objects may be released at exit
  return *s;
}
}  // namespace

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) {
  if (object) state().pending.push_back(object);
}

void AutoreleasePool::drain() {
  PoolState& s = state();
  // Releasing may autorelease more objects (destructors, callbacks); keep going until quiet.
  while (!s.pending.empty()) {
    std::swap(s.pending, s.draining);
    for (Ref* r : s.draining) r->release();
    s.draining.clear();
  }
}

std::size_t AutoreleasePool::size() const { return state().pending.size(); }

bool AutoreleasePool::contains(const Ref* object) const {
  const auto& p = state().pending;
  return std::find(p.begin(), p.end(), object) != p.end();
}

}  // namespace engine
