#pragma once
// Runs the actions of every node; the director advances it once per step, after the scheduler.
//
// Order within a step: targets in the order they first got an action, each target's actions in
// the order they were run. Paused targets are skipped. Advancing allocates nothing; a target's
// entry, its list and its index slot come from the small-object pool.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action.h"
#include "engine/small_pool.h"

namespace engine {

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  /// Starts `action` on `target` (both non-null; the action is retained, the target is retained
  /// only while its actions are advanced). `paused` applies when the target has no actions yet.
  void addAction(Action* action, Node* target, bool paused);
  /// Advances every running action by `dt`; finished actions are stopped and released.
  void update(double dt);

  /// Stops (stop() runs) and removes one action.
  void removeAction(Action* action);
  /// Stops the first action of `target` with `tag`.
  void removeActionByTag(int tag, Node* target);
  /// Stops every action of `target`.
  void removeAllActionsFromTarget(Node* target);
  /// Drops the actions of a target that is being destroyed, without calling stop().
  void forgetTarget(Node* target);
  /// Removes everything (director reset).
  void removeAllActions();

  /// The first action of `target` with `tag`, or null.
  Action* getActionByTag(int tag, const Node* target) const;
  /// Actions of `target` not yet finished.
  std::size_t numberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  /// Index of the step being run, set by the director before each step.
  void setStepIndex(uint64_t index) { stepIndex_ = index; }

 private:
  struct TargetEntry;
  TargetEntry* find(const Node* target) const;
  void removeAt(TargetEntry& entry, std::size_t index, bool callStop);
  void compact();

  std::vector<std::unique_ptr<TargetEntry>> targets_;
  std::unordered_map<const Node*, TargetEntry*, std::hash<const Node*>, std::equal_to<const Node*>,
                     SmallAllocator<std::pair<const Node* const, TargetEntry*>>>
      index_;
  uint64_t stepIndex_ = 0;
  bool updating_ = false;
  bool needsCompact_ = false;
};

}  // namespace engine
