/*
 * Runs callbacks as time advances: per-frame updates in priority order, then timers with an
 * interval, a first delay and a repeat count. update drives both lists by index, so while it runs,
 * removals only mark entries dead and new per-frame callbacks wait in pendingUpdates_. compact
 * then merges the waiting entries and erases the dead ones. pausedTargets_ remembers paused
 * targets, so that whatever is scheduled for them later starts paused as well.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

// Serves both lists: per-frame updates are ordered by priority, while timers use the key,
// interval, delay and repeat. The target is a plain pointer that is held only during its callback,
// so a target must be unscheduled before it is destroyed.
struct Scheduler::Entry {
  Callback callback;
  Ref* target = nullptr;
  std::string key;
  double interval = 0;
  double delay = 0;
  double elapsed = 0;     // since the last firing (or the start)
  uint64_t repeat = 0;    // firings left after the next one
  bool useDelay = false;  // the first firing waits for `delay` rather than `interval`
  int priority = 0;
  uint64_t sequence = 0;
  uint64_t scheduledIn = 0;  // step index during which it was scheduled
  bool paused = false;
  bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A target has at most one live timer per key, and scheduling the same pair again replaces the old
// timer and its elapsed time. A repeat of 0 fires once and a repeat of 2 fires three times.
// Negative intervals count as 0, which fires at every step.
void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         uint64_t repeat, float delay, bool paused) {
  if (!callback) {
    logf(LogLevel::Warn, "scheduler", "schedule '%s': empty callback ignored", key.c_str());
    return;
  }
  if (Entry* old = findTimer(key, target)) {
    if (updating_) {
      // The old entry may be the one whose callback is running now, so it has to outlive this
      // step.
      old->dead = true;
      needsCompact_ = true;
    } else {
      auto it = std::find_if(timers_.begin(), timers_.end(), [old](const auto& e) { return e.get() == old; });
      timers_.erase(it);
    }
  }
  auto e = std::make_unique<Entry>();
  e->callback = std::move(callback);
  e->target = target;
  e->key = key;
  e->interval = std::max(0.0f, interval);
  e->delay = std::max(0.0f, delay);
  e->useDelay = delay > 0;
  e->repeat = repeat;
  e->sequence = ++sequence_;
  // Lets update recognise a timer made during the current step and not charge it with that step's
  // dt.
  e->scheduledIn = updating_ ? stepIndex_ : 0;
  e->paused = paused || pausedTargets_.count(target) > 0;
  timers_.push_back(std::move(e));
}

Scheduler::Entry* Scheduler::findTimer(const std::string& key, const Ref* target) const {
  for (const auto& e : timers_) {
    // Dead entries are passed over, so a replaced timer cannot hide its successor with the same
    // key.
    if (!e->dead && e->target == target && e->key == key) return e.get();
  }
  return nullptr;
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
  Entry* e = findTimer(key, target);
  if (!e) return;
  if (updating_) {
    e->dead = true;
    needsCompact_ = true;
  } else {
    timers_.erase(std::find_if(timers_.begin(), timers_.end(), [e](const auto& p) { return p.get() == e; }));
  }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
  return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Callback callback, Ref* target, int priority, bool paused) {
  if (!callback) return;
  // Keeps one live update per target. An empty callback returned earlier, so it leaves an existing
  // update in place.
  unscheduleUpdate(target);
  auto e = std::make_unique<Entry>();
  e->callback = std::move(callback);
  e->target = target;
  e->priority = priority;
  e->sequence = ++sequence_;
  e->scheduledIn = updating_ ? stepIndex_ : 0;
  e->paused = paused || pausedTargets_.count(target) > 0;
  if (updating_) {
    // Inserting into updates_ now would shift the entries that update is indexing.
    pendingUpdates_.push_back(std::move(e));
    return;
  }
  // Lower priorities run first and a newcomer goes behind its equals: adding 0 to the priorities
  // 0, 0, 5 places it third.
  auto it = std::upper_bound(updates_.begin(), updates_.end(), priority,
                             [](int p, const std::unique_ptr<Entry>& x) { return p < x->priority; });
  updates_.insert(it, std::move(e));
}

void Scheduler::removeTarget(std::vector<std::unique_ptr<Entry>>& list, const Ref* target) {
  for (auto it = list.begin(); it != list.end();) {
    if ((*it)->target == target && !(*it)->dead) {
      if (updating_) {
        (*it)->dead = true;
        needsCompact_ = true;
        ++it;
      } else {
        it = list.erase(it);
      }
    } else {
      ++it;
    }
  }
}

void Scheduler::unscheduleUpdate(Ref* target) {
  removeTarget(updates_, target);
  removeTarget(pendingUpdates_, target);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
  unscheduleUpdate(target);
  removeTarget(timers_, target);
  // Also forgets the pause, so anything scheduled for this target afterwards can run.
  pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
  if (updating_) {
    for (auto& e : updates_) e->dead = true;
    for (auto& e : timers_) e->dead = true;
    // These can be destroyed even during a step, because update does not walk this list.
    pendingUpdates_.clear();
    needsCompact_ = true;
  } else {
    updates_.clear();
    timers_.clear();
    pendingUpdates_.clear();
  }
  pausedTargets_.clear();
}

void Scheduler::pauseTarget(Ref* target) {
  pausedTargets_.insert(target);
  for (auto& e : updates_)
    if (e->target == target) e->paused = true;
  for (auto& e : pendingUpdates_)
    if (e->target == target) e->paused = true;
  for (auto& e : timers_)
    if (e->target == target) e->paused = true;
}

// Clears the paused flag on all of the target's entries, including those that were scheduled with
// `paused` set.
void Scheduler::resumeTarget(Ref* target) {
  pausedTargets_.erase(target);
  for (auto& e : updates_)
    if (e->target == target) e->paused = false;
  for (auto& e : pendingUpdates_)
    if (e->target == target) e->paused = false;
  for (auto& e : timers_)
    if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const { return pausedTargets_.count(target) > 0; }

std::size_t Scheduler::timerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& e) { return !e->dead; }));
}

std::size_t Scheduler::updateCount() const {
  auto live = [](const auto& e) { return !e->dead; };
  return static_cast<std::size_t>(std::count_if(updates_.begin(), updates_.end(), live) +
                                  std::count_if(pendingUpdates_.begin(), pendingUpdates_.end(), live));
}

void Scheduler::update(double dt) {
  if (updating_) {
    logMessage(LogLevel::Error, "scheduler", "update called from inside a callback; ignored");
    return;
  }
  updating_ = true;
  ++stepIndex_;
  const uint64_t now = stepIndex_;

  // The list keeps its length throughout the loop, since additions go to pendingUpdates_ and
  // removals only set `dead`.
  const std::size_t nUpdates = updates_.size();
  for (std::size_t i = 0; i < nUpdates; ++i) {
    Entry* e = updates_[i].get();
    if (e->dead || e->paused) continue;
    // Holds the target alive while its callback runs (the callback may release its last owner).
    RefPtr<Ref> hold(e->target);
    e->callback(static_cast<float>(dt));
  }

  // Counted after the updates have run, so timers they added fall within the range and are skipped
  // by the scheduledIn test. Timers added by timer callbacks lie beyond it.
  const std::size_t nTimers = timers_.size();
  for (std::size_t i = 0; i < nTimers; ++i) {
    Entry* e = timers_[i].get();
    // Paused timers gain no elapsed time, so they resume where they stopped.
    if (e->dead || e->paused || e->scheduledIn == now) continue;
    e->elapsed += dt;
    double due = e->useDelay ? e->delay : e->interval;
    if (e->elapsed + kTimeEpsilon < due) continue;
    double sinceLast = e->elapsed;
    // Keep the rhythm but drop firings that a long step skipped over.
    double left = e->elapsed - due;
    // With an interval of 1 and 3.25 elapsed, 2.25 is left over and becomes 0.25. The callback
    // runs once, receives 3.25, and is next due after another 0.75.
    if (e->interval > 0 && left >= e->interval) left = std::fmod(left, e->interval);
    // `left` is slightly negative when the tolerance lets a timer fire early.
    if (e->interval <= 0 || left < 0) left = 0;
    e->elapsed = left;
    e->useDelay = false;
    bool last = e->repeat == 0;
    if (!last && e->repeat != kRepeatForever) --e->repeat;
    if (last) {
      // Marked before the callback runs, so that the callback can schedule the same key again and
      // isScheduled already reports false.
      e->dead = true;
      needsCompact_ = true;
    }
    // Holds the target alive while its callback runs (the callback may release its last owner).
    RefPtr<Ref> hold(e->target);
    e->callback(static_cast<float>(sinceLast));
  }

  updating_ = false;
  compact();
}

void Scheduler::compact() {
  if (!pendingUpdates_.empty()) {
    for (auto& p : pendingUpdates_) {
      // Updates added and removed within the same step are never inserted; the clear below frees
      // them.
      if (p->dead) continue;
      int priority = p->priority;
      auto it = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                 [](int pr, const std::unique_ptr<Entry>& x) { return pr < x->priority; });
      updates_.insert(it, std::move(p));
    }
    pendingUpdates_.clear();
  }
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto dead = [](const std::unique_ptr<Entry>& e) { return e->dead; };
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), dead), updates_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), dead), timers_.end());
}

}  // namespace engine
