/*
 * Routes touch events to registered handlers in priority order. An event goes first to the
 * targeted handlers, one touch at a time, and then to the standard handlers as a list of the
 * touches nobody swallowed. A targeted handler that accepts a began claims that touch and receives
 * its later phases. Callbacks may add or remove handlers: while depth_ is above 0, additions wait
 * in pending_ and removals only mark entries, and finishDispatch applies both once the outermost
 * dispatch ends.
 */
#include "engine/touch.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ref.h"

namespace engine {

// Returning false claims nothing, so a targeted handler must override this to receive the later
// phases of a touch.
bool TouchHandler::onTouchBegan(Touch*) { return false; }
void TouchHandler::onTouchMoved(Touch*) {}
void TouchHandler::onTouchEnded(Touch*) {}
void TouchHandler::onTouchCancelled(Touch*) {}
void TouchHandler::onTouchesBegan(const TouchList&) {}
void TouchHandler::onTouchesMoved(const TouchList&) {}
void TouchHandler::onTouchesEnded(const TouchList&) {}
void TouchHandler::onTouchesCancelled(const TouchList&) {}

// One registration. Lists and claims share these by plain pointer, and finishDispatch is what
// deletes them. `order` grows with each registration and decides between equal priorities.
struct TouchDispatcher::Handler {
  TouchHandler* handler = nullptr;
  RefPtr<Ref> ref;  // holds the handler while registered when it is a Ref
  int priority = 0;
  uint64_t order = 0;
  bool targeted = false;
  bool swallows = false;
  bool dead = false;
};

// One touch from began to ended or cancelled. `swallowed` lasts as long as the touch, so standard
// handlers see none of its phases.
struct TouchDispatcher::Slot {
  Touch touch;
  bool down = false;
  std::vector<Handler*> claimedBy;  // in dispatch order
  bool swallowed = false;           // a swallowing handler claimed it
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
  // Handlers go before the slots, because finishDispatch still walks slots_ to drop claims.
  removeAllHandlers();
  finishDispatch();
  for (Slot* s : slots_) delete s;
  for (Slot* s : freeSlots_) delete s;
}

TouchDispatcher::Handler* TouchDispatcher::find(const TouchHandler* h) const {
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (Handler* e : *list) {
      // Skipping dead entries lets a handler that was removed during a dispatch register again
      // within the same one.
      if (!e->dead && e->handler == h) return e;
    }
  }
  return nullptr;
}

bool TouchDispatcher::isRegistered(const TouchHandler* handler) const { return find(handler) != nullptr; }

void TouchDispatcher::insertSorted(std::vector<Handler*>& list, Handler* h) {
  auto it = std::upper_bound(list.begin(), list.end(), h, [](const Handler* a, const Handler* b) {
    return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
  });
  list.insert(it, h);
}

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallowsTouches) {
  // A second registration is ignored, whichever kind it is, and the first keeps its priority.
  if (!handler || find(handler)) return;
  auto* h = new Handler;
  h->handler = handler;
  // Null for a handler that is not a Ref. Nothing then keeps it alive, so it must be removed
  // before it is destroyed.
  h->ref = dynamic_cast<Ref*>(handler);
  h->priority = priority;
  h->order = ++order_;
  h->targeted = true;
  h->swallows = swallowsTouches;
  if (depth_ > 0) {
    // dispatch walks the sorted lists by index, and an insertion would shift them. The new handler
    // therefore misses the event in progress.
    pending_.push_back(h);
    dirty_ = true;
  } else {
    insertSorted(targeted_, h);
  }
}

void TouchDispatcher::addStandardHandler(TouchHandler* handler, int priority) {
  if (!handler || find(handler)) return;
  auto* h = new Handler;
  h->handler = handler;
  h->ref = dynamic_cast<Ref*>(handler);
  h->priority = priority;
  h->order = ++order_;
  if (depth_ > 0) {
    pending_.push_back(h);
    dirty_ = true;
  } else {
    insertSorted(standard_, h);
  }
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
  Handler* h = find(handler);
  if (!h) return;
  h->dead = true;
  dirty_ = true;
  if (depth_ == 0) finishDispatch();
}

void TouchDispatcher::removeAllHandlers() {
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (Handler* e : *list) e->dead = true;
  }
  dirty_ = true;
  if (depth_ == 0) finishDispatch();
}

void TouchDispatcher::setPriority(TouchHandler* handler, int priority) {
  Handler* h = find(handler);
  if (!h || h->priority == priority) return;
  if (depth_ > 0) {
    // Re-registering keeps the dispatch under way consistent.
    bool targeted = h->targeted, swallows = h->swallows;
    // The dead entry keeps its reference until finishDispatch, so the handler stays alive while it
    // is registered again.
    removeHandler(handler);
    if (targeted)
      addTargetedHandler(handler, priority, swallows);
    else
      addStandardHandler(handler, priority);
    return;
  }
  auto& list = h->targeted ? targeted_ : standard_;
  // The entry is moved rather than recreated, so claims that point to it remain valid. Its new
  // order puts it behind others of the same priority.
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
  h->priority = priority;
  h->order = ++order_;
  insertSorted(list, h);
}

void TouchDispatcher::finishDispatch() {
  if (depth_ > 0 || !dirty_) return;
  // Cleared first, so that removals triggered by the releases at the end set it again and get a
  // pass of their own.
  dirty_ = false;
  for (Slot* s : slots_) {
    auto& c = s->claimedBy;
    // Claims are plain pointers to entries, so they have to go before the entries are deleted
    // below.
    c.erase(std::remove_if(c.begin(), c.end(), [](const Handler* h) { return h->dead; }), c.end());
  }
  std::vector<RefPtr<Ref>> toRelease;
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (auto it = list->begin(); it != list->end();) {
      if ((*it)->dead) {
        // The reference is moved out so that deleting the entry does not run a handler's
        // destructor in the middle of this loop.
        if ((*it)->ref) toRelease.push_back(std::move((*it)->ref));
        delete *it;
        it = list->erase(it);
      } else {
        ++it;
      }
    }
  }
  // Dead entries were erased from pending_ above, so only live ones are sorted in.
  for (Handler* h : pending_) insertSorted(h->targeted ? targeted_ : standard_, h);
  pending_.clear();
  // Releasing may destroy a layer whose destructor unregisters again; do it last.
  toRelease.clear();
}

void TouchDispatcher::setDispatchEvents(bool enabled) {
  if (enabled_ == enabled) return;
  if (!enabled && !slots_.empty()) {
    std::vector<TouchPoint> down;
    // Copied, because the cancel below removes slots from slots_ as it goes.
    for (Slot* s : slots_) down.push_back({s->touch.id_, s->touch.location_});
    // Must come while enabled_ is still true, since dispatch ignores everything once it is false.
    touchesCancelled(down);
  }
  enabled_ = enabled;
}

std::size_t TouchDispatcher::activeTouchCount() const { return slots_.size(); }

void TouchDispatcher::touchesBegan(std::span<const TouchPoint> touches) { dispatch(Phase::Began, touches); }
void TouchDispatcher::touchesMoved(std::span<const TouchPoint> touches) { dispatch(Phase::Moved, touches); }
void TouchDispatcher::touchesEnded(std::span<const TouchPoint> touches) { dispatch(Phase::Ended, touches); }
void TouchDispatcher::touchesCancelled(std::span<const TouchPoint> touches) {
  dispatch(Phase::Cancelled, touches);
}

// Handles one event: finds or makes a slot for each point, calls the targeted and then the
// standard handlers, and frees the slots of finished touches. Callbacks may cause a nested
// dispatch, which is why depth_ is a counter and the scratch buffers are swapped out while in use.
void TouchDispatcher::dispatch(Phase phase, std::span<const TouchPoint> points) {
  if (!enabled_ || points.empty()) return;
  if (phase == Phase::Began) {
    // A began for an id still down: the host lost an "up"; end the old touch first.
    for (const TouchPoint& p : points) {
      for (Slot* s : slots_) {
        if (s->touch.id_ == p.id) {
          TouchPoint old{p.id, s->touch.location_};
          dispatch(Phase::Ended, {&old, 1});
          // The nested dispatch has erased this slot from slots_, so the loop must not continue
          // with its iterator.
          break;
        }
      }
    }
  }
  ++depth_;
  // The slots of this event (stable; reused after the touch ends).
  std::vector<Slot*> eventSlots;
  // Borrows the member's memory to avoid allocating at each event. A nested dispatch finds the
  // member empty and fills its own list.
  eventSlots.swap(eventSlots_);
  eventSlots.clear();
  for (const TouchPoint& p : points) {
    Slot* slot = nullptr;
    if (phase == Phase::Began) {
      if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
      } else {
        slot = new Slot;
      }
      slot->touch.id_ = p.id;
      // All three positions start equal, so a began reports no movement.
      slot->touch.location_ = slot->touch.previous_ = slot->touch.start_ = p.location;
      slot->claimedBy.clear();
      slot->swallowed = false;
      slot->down = true;
      slots_.push_back(slot);
    } else {
      for (Slot* s : slots_) {
        if (s->touch.id_ == p.id) slot = s;
      }
      // An id with no slot, such as a touch that began while dispatching was disabled, is ignored.
      if (!slot) continue;
      slot->touch.previous_ = slot->touch.location_;
      slot->touch.location_ = p.location;
    }
    eventSlots.push_back(slot);
  }

  // 1. Targeted handlers.
  const std::size_t nTargeted = targeted_.size();
  for (Slot* slot : eventSlots) {
    Touch* t = &slot->touch;
    if (phase == Phase::Began) {
      for (std::size_t i = 0; i < nTargeted; ++i) {
        Handler* h = targeted_[i];
        if (h->dead) continue;
        // A handler may remove itself inside the callback; it then gets no claim even if it
        // returned true.
        if (h->handler->onTouchBegan(t) && !h->dead) {
          slot->claimedBy.push_back(h);
          if (h->swallows) {
            slot->swallowed = true;
            // Later targeted handlers never learn of this touch. Without swallowing, several
            // handlers can claim the same one.
            break;
          }
        }
      }
    } else {
      // Iterate over the claims as they stand; a handler removed meanwhile is skipped.
      for (std::size_t i = 0; i < slot->claimedBy.size(); ++i) {
        Handler* h = slot->claimedBy[i];
        if (h->dead) continue;
        switch (phase) {
          case Phase::Moved:
            h->handler->onTouchMoved(t);
            break;
          case Phase::Ended:
            h->handler->onTouchEnded(t);
            break;
          case Phase::Cancelled:
            h->handler->onTouchCancelled(t);
            break;
          case Phase::Began:
            break;
        }
      }
    }
  }

  // 2. Standard handlers get the unswallowed touches.
  TouchList list;
  list.swap(scratch_);
  list.clear();
  for (Slot* slot : eventSlots) {
    if (!slot->swallowed) list.push_back(&slot->touch);
  }
  // When every touch was swallowed, the standard handlers are not called at all.
  if (!list.empty()) {
    const std::size_t nStandard = standard_.size();
    for (std::size_t i = 0; i < nStandard; ++i) {
      Handler* h = standard_[i];
      if (h->dead) continue;
      switch (phase) {
        case Phase::Began:
          h->handler->onTouchesBegan(list);
          break;
        case Phase::Moved:
          h->handler->onTouchesMoved(list);
          break;
        case Phase::Ended:
          h->handler->onTouchesEnded(list);
          break;
        case Phase::Cancelled:
          h->handler->onTouchesCancelled(list);
          break;
      }
    }
  }

  // Ended and cancelled touches free their slots.
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    for (Slot* slot : eventSlots) {
      auto it = std::find(slots_.begin(), slots_.end(), slot);
      // A callback may already have ended this touch through a nested dispatch, for example by
      // disabling events. The check keeps the slot from entering freeSlots_ twice.
      if (it != slots_.end()) {
        slots_.erase(it);
        slot->down = false;
        slot->claimedBy.clear();
        // Kept for reuse instead of deleted, so pointers to it held by an outer dispatch still
        // refer to a live object.
        freeSlots_.push_back(slot);
      }
    }
  }
  list.clear();
  scratch_.swap(list);
  eventSlots.clear();
  eventSlots_.swap(eventSlots);
  // Lowered first, because finishDispatch does nothing while a dispatch is counted as running.
  --depth_;
  finishDispatch();
}

}  // namespace engine
