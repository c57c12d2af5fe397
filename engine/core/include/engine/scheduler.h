#pragma once
// Per-frame updates and interval timers, advanced by the director once per step.
//
// Firing order within one step:
//   1. per-frame updates, by priority (lower first), equal priority in order of scheduling;
//   2. interval and once timers, in the order they were scheduled (across all targets).
// Paused targets are skipped. Anything scheduled during a step is first advanced by the next step.
// A timer unscheduled during a step (by itself or by another callback) does not fire afterwards.
//
// Long steps: an interval timer fires at most once per step. When a step covers several of its
// intervals, the missed firings are dropped but the rhythm is kept: after firing, the time left
// over is reduced modulo the interval (a 0.5 s timer stepped by 1.2 s fires once, and again 0.3 s
// later). Repeat counts count real firings only. Time is accumulated in double precision and
// compared with a tolerance of kTimeEpsilon, so 30 steps of 1/60 s are exactly 0.5 s.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/node.h"
#include "engine/small_pool.h"

namespace engine {

/// Tolerance for "this much time has passed" (seconds); far below one step.
inline constexpr double kTimeEpsilon = 1e-6;

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Advances every timer by `dt` seconds and fires the due ones (see the order above).
  void update(double dt);

  /// Interval timer of `target` (may be null) under `key`; see Node::schedule for the meaning of
  /// interval, repeat and delay. `paused` starts it paused (it is also paused while the target is
  /// paused). The target is not retained, but it is retained while its callback runs.
  void schedule(Callback callback, Ref* target, const std::string& key, float interval, uint64_t repeat,
                float delay, bool paused);
  /// Removes the timer of `target` under `key` (safe during a step).
  void unschedule(const std::string& key, Ref* target);
  /// True while `target` has a timer under `key`.
  bool isScheduled(const std::string& key, const Ref* target) const;

  /// Per-frame update of `target` (one per target; a second call replaces it).
  void scheduleUpdate(Callback callback, Ref* target, int priority, bool paused);
  void unscheduleUpdate(Ref* target);

  /// Removes the timers and the update of `target`.
  void unscheduleAllForTarget(Ref* target);
  /// Removes everything (tests, director reset).
  void unscheduleAll();

  /// Pauses every timer and the update of `target`, including ones scheduled later.
  void pauseTarget(Ref* target);
  /// Undoes pauseTarget.
  void resumeTarget(Ref* target);
  bool isTargetPaused(const Ref* target) const;

  /// Number of live timers (not counting per-frame updates).
  std::size_t timerCount() const;
  /// Number of live per-frame updates.
  std::size_t updateCount() const;

 private:
  struct Entry;
  void compact();
  Entry* findTimer(const std::string& key, const Ref* target) const;
  // Drops the target's entries of one list; during a tick they are only marked dead.
  void removeTarget(std::vector<std::unique_ptr<Entry>>& list, const Ref* target);

  std::vector<std::unique_ptr<Entry>> updates_;  // sorted by (priority, sequence)
  std::vector<std::unique_ptr<Entry>> timers_;   // in order of scheduling
  std::vector<std::unique_ptr<Entry>> pendingUpdates_;
  // Pooled: nodes are paused and resumed as they come and go.
  std::unordered_set<const Ref*, std::hash<const Ref*>, std::equal_to<const Ref*>, SmallAllocator<const Ref*>>
      pausedTargets_;
  uint64_t sequence_ = 0;
  uint64_t stepIndex_ = 0;
  bool updating_ = false;
  bool needsCompact_ = false;
};

}  // namespace engine
