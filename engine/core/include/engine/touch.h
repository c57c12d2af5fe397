#pragma once
// Touch routing. The host feeds touches (ids and points in design units) into the dispatcher.
//
// Per touch event:
//   1. targeted handlers, by priority (lower number first; equal priority in order of
//      registration). In "began" each is offered the touch until one claims it (returns true) and
//      swallows; a claiming handler that does not swallow lets later handlers be offered it too.
//      Moved/ended/cancelled go only to the handlers that claimed that touch, in the same order.
//   2. standard handlers (all touches at once), by priority, with every touch of the event that
//      no swallowing handler claimed; nothing is sent when no touch is left.
// Handlers added during a dispatch take part from the next event; handlers removed during a
// dispatch get nothing more, not even the rest of the current event.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Ref;

/// One finger. Owned by the dispatcher; valid from its "began" to its "ended"/"cancelled".
class Touch {
 public:
  int getId() const { return id_; }
  /// Current point, design units.
  Vec2 getLocation() const { return location_; }
  /// Point of the previous event of this touch.
  Vec2 getPreviousLocation() const { return previous_; }
  /// Point where the touch began.
  Vec2 getStartLocation() const { return start_; }
  /// Movement since the previous event.
  Vec2 getDelta() const { return location_ - previous_; }

 private:
  friend class TouchDispatcher;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

/// The touches of one standard event.
using TouchList = std::vector<Touch*>;

/// A receiver of touches. Override the targeted or the standard calls, whichever it registers for.
class TouchHandler {
 public:
  virtual ~TouchHandler() = default;
  /// Targeted: offered a new touch; return true to claim it.
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  /// Standard: the unswallowed touches of one event.
  virtual void onTouchesBegan(const TouchList& touches);
  virtual void onTouchesMoved(const TouchList& touches);
  virtual void onTouchesEnded(const TouchList& touches);
  virtual void onTouchesCancelled(const TouchList& touches);
};

/// A touch as the host reports it.
struct TouchPoint {
  int id = 0;
  Vec2 location;
};

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  /// Registers a targeted handler (once; a second call changes nothing). A handler that is a
  /// Ref is retained while registered.
  void addTargetedHandler(TouchHandler* handler, int priority, bool swallowsTouches);
  /// Registers a standard handler.
  void addStandardHandler(TouchHandler* handler, int priority);
  /// Unregisters (either kind); claims of the handler are dropped.
  void removeHandler(TouchHandler* handler);
  void removeAllHandlers();
  /// Changes the priority of a registered handler (it goes after others of the new priority).
  void setPriority(TouchHandler* handler, int priority);
  bool isRegistered(const TouchHandler* handler) const;

  /// While disabled (during scene transitions) events are dropped; touches that began before
  /// are cancelled when dispatching is disabled.
  void setDispatchEvents(bool enabled);
  bool isDispatchingEvents() const { return enabled_; }

  /// Host input, points in design units. Unknown ids in moved/ended are ignored; a "began" for
  /// an id that is still down ends the old touch first.
  void touchesBegan(std::span<const TouchPoint> touches);
  void touchesMoved(std::span<const TouchPoint> touches);
  void touchesEnded(std::span<const TouchPoint> touches);
  void touchesCancelled(std::span<const TouchPoint> touches);
  /// One-touch conveniences.
  void touchBegan(int id, Vec2 p) {
    TouchPoint t{id, p};
    touchesBegan({&t, 1});
  }
  void touchMoved(int id, Vec2 p) {
    TouchPoint t{id, p};
    touchesMoved({&t, 1});
  }
  void touchEnded(int id, Vec2 p) {
    TouchPoint t{id, p};
    touchesEnded({&t, 1});
  }
  void touchCancelled(int id, Vec2 p) {
    TouchPoint t{id, p};
    touchesCancelled({&t, 1});
  }

  /// Touches currently down.
  std::size_t activeTouchCount() const;

 private:
  enum class Phase { Began, Moved, Ended, Cancelled };
  struct Handler;
  struct Slot;
  void dispatch(Phase phase, std::span<const TouchPoint> touches);
  void finishDispatch();
  Handler* find(const TouchHandler* h) const;
  void insertSorted(std::vector<Handler*>& list, Handler* h);

  std::vector<Handler*> targeted_;
  std::vector<Handler*> standard_;
  std::vector<Handler*> pending_;
  std::vector<Slot*> slots_;  // touches that are down (stable addresses)
  std::vector<Slot*> freeSlots_;
  TouchList scratch_;
  std::vector<Slot*> eventSlots_;
  std::vector<uint8_t> swallowed_;
  uint64_t order_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
  bool enabled_ = true;
};

}  // namespace engine
