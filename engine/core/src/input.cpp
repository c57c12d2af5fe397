/*
 * Delivers accelerometer samples and key presses to registered handlers, which may add or remove
 * handlers while a delivery runs. depth_ counts nested deliveries and dirty_ notes that slots were
 * emptied; the list is compacted only when the outermost delivery is over. The lists hold plain
 * pointers, so a handler must be removed before it is destroyed.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

namespace {
// Removal during a delivery leaves a null slot, swept once the outermost delivery ends.
template <class H>
void addTo(std::vector<H*>& list, H* h) {
  // Null and already registered handlers are ignored, so one removal is enough.
  if (h && std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}
template <class H>
void removeFrom(std::vector<H*>& list, H* h, int depth, bool& dirty) {
  auto it = std::find(list.begin(), list.end(), h);
  if (it == list.end()) return;
  if (depth > 0) {
    *it = nullptr;
    dirty = true;
  } else {
    list.erase(it);
  }
}
template <class H>
void sweep(std::vector<H*>& list, int depth, bool& dirty) {
  if (depth > 0 || !dirty) return;
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  dirty = false;
}
}  // namespace

void AccelerometerDispatcher::addHandler(AccelerometerHandler* handler) { addTo(handlers_, handler); }
void AccelerometerDispatcher::removeHandler(AccelerometerHandler* handler) {
  removeFrom(handlers_, handler, depth_, dirty_);
}
bool AccelerometerDispatcher::isRegistered(const AccelerometerHandler* handler) const {
  // Without the null test, a null argument would match a slot emptied during a delivery.
  return handler && std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void AccelerometerDispatcher::dispatch(const Acceleration& sample) {
  ++depth_;
  // Handlers added during the delivery lie beyond n and wait for the next one. Indexes are used
  // because such an addition may reallocate the vector.
  const std::size_t n = handlers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (handlers_[i]) handlers_[i]->didAccelerate(sample);
  }
  --depth_;
  sweep(handlers_, depth_, dirty_);
}

void KeypadDispatcher::addHandler(KeypadHandler* handler) { addTo(handlers_, handler); }
void KeypadDispatcher::removeHandler(KeypadHandler* handler) {
  removeFrom(handlers_, handler, depth_, dirty_);
}
bool KeypadDispatcher::isRegistered(const KeypadHandler* handler) const {
  return handler && std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

template <class F>
void KeypadDispatcher::each(F f) {
  // Same scheme as the accelerometer's dispatch: the raised depth makes removals leave null slots,
  // so indexes below n stay valid.
  ++depth_;
  const std::size_t n = handlers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (handlers_[i]) f(handlers_[i]);
  }
  --depth_;
  sweep(handlers_, depth_, dirty_);
}

void KeypadDispatcher::dispatchBackKey() {
  each([](KeypadHandler* h) { h->keyBackClicked(); });
}
void KeypadDispatcher::dispatchMenuKey() {
  each([](KeypadHandler* h) { h->keyMenuClicked(); });
}

}  // namespace engine
