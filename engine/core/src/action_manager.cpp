/*
 * Keeps the running actions of each node and advances them once per update(). targets_ owns one
 * entry per node, and index_ finds an entry by its node. Call-backs may add or remove actions
 * while update() walks the lists, so removal then only empties a slot, and compact() tidies up
 * afterwards. Outside an update, slots are erased directly.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

// Pooled, as the entry comes and goes with a node's first and last running action.
struct ActionManager::TargetEntry : SmallPooled {
  Node* target = nullptr;  // null once the entry is dropped
  bool paused = false;
  // Null slots are removed actions awaiting compaction.
  std::vector<RefPtr<Action>, SmallAllocator<RefPtr<Action>>> actions;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->getTarget()) {
    logMessage(LogLevel::Warn, "action", "runAction: the action already runs on a node; run a clone instead");
    return;
  }
  // The paused argument counts only when a new entry is made; an existing entry keeps its own
  // flag.
  TargetEntry* entry = find(target);
  if (!entry) {
    auto e = std::make_unique<TargetEntry>();
    e->target = target;
    e->paused = paused;
    entry = e.get();
    // Entries sit behind unique_ptr, so the raw pointers in index_ and in a running update() stay
    // valid when the vector grows.
    targets_.push_back(std::move(e));
    index_[target] = entry;
  }
  entry->actions.emplace_back(action);
  // Marks the action so that update() skips it while stepIndex_ has this value.
  action->startStep_ = stepIndex_;
  action->startWithTarget(target);
}

void ActionManager::removeAt(TargetEntry& entry, std::size_t index, bool callStop) {
  // This reference keeps the action alive for stop() after its slot is gone.
  RefPtr<Action> action = entry.actions[index];
  if (!action) return;
  if (updating_) {
    // Erasing would shift the positions that update() is walking through.
    entry.actions[index] = nullptr;
    needsCompact_ = true;
  } else {
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // The slot is emptied first, so a removal made from within stop() cannot find this action again.
  if (callStop && action->getTarget()) action->stop();
  if (!updating_ && entry.actions.empty()) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  TargetEntry* entry = target ? find(target) : nullptr;
  if (!entry) return;
  for (std::size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] == action) {
      removeAt(*entry, i, true);
      return;
    }
  }
}

// Removes only the first match, in the order the actions were added.
void ActionManager::removeActionByTag(int tag, Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  for (std::size_t i = 0; i < entry->actions.size(); ++i) {
    Action* a = entry->actions[i];
    if (a && a->getTag() == tag) {
      removeAt(*entry, i, true);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  // stop() may run more actions on the same target; those stay.
  std::size_t n = entry->actions.size();
  // With three actions, removing index 2 may append a new one at index 2; the loop goes on with 1
  // and 0 and leaves it. The entry is looked up each round because stop() can make it vanish.
  for (std::size_t i = n; i-- > 0;) {
    entry = find(target);
    if (!entry || i >= entry->actions.size()) break;
    removeAt(*entry, i, true);
  }
}

// Unlike the removals above, this drops the actions without calling stop().
void ActionManager::forgetTarget(Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  index_.erase(target);
  if (updating_) {
    // The slots are cleared later; the actions must not touch the dying target meanwhile.
    for (auto& a : entry->actions) {
      if (a) a = nullptr;
    }
    entry->target = nullptr;
    needsCompact_ = true;
  } else {
    entry->target = nullptr;
    entry->actions.clear();
    compact();
  }
}

void ActionManager::removeAllActions() {
  // The nodes are collected first, as removal changes targets_.
  std::vector<Node*> all;
  for (auto& e : targets_) {
    if (e->target) all.push_back(e->target);
  }
  for (Node* n : all) removeAllActionsFromTarget(n);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  TargetEntry* entry = find(target);
  if (!entry) return nullptr;
  for (auto& a : entry->actions) {
    if (a && a->getTag() == tag) return a;
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  TargetEntry* entry = find(target);
  if (!entry) return 0;
  return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                [](const RefPtr<Action>& a) { return bool(a); }));
}

// Without an entry nothing is recorded, so pausing an idle node does not affect actions added
// later.
void ActionManager::pauseTarget(Node* target) {
  if (TargetEntry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (TargetEntry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  TargetEntry* e = find(target);
  return e && e->paused;
}

void ActionManager::update(double dt) {
  // A nested call from a call-back does nothing, so actions are not stepped twice.
  if (updating_) return;
  updating_ = true;
  // Both counts are fixed up front, so entries and actions added during the pass wait for a later
  // update.
  const std::size_t nTargets = targets_.size();
  for (std::size_t t = 0; t < nTargets; ++t) {
    TargetEntry* entry = targets_[t].get();
    if (!entry->target || entry->paused) continue;
    // Keeps the node alive even if one of its actions removes it.
    RefPtr<Node> holdTarget(entry->target);
    const std::size_t n = entry->actions.size();
    for (std::size_t i = 0; i < n && entry->target && !entry->paused; ++i) {
      RefPtr<Action> action = entry->actions[i];
      if (!action || action->startStep_ == stepIndex_) continue;
      action->step(dt);
      // The step may have removed it (stopAction from a call-back) or dropped the whole target.
      if (!entry->target || i >= entry->actions.size() || entry->actions[i] != action) continue;
      if (action->isDone()) {
        // Emptied before stop(), for the same reason as in removeAt().
        entry->actions[i] = nullptr;
        needsCompact_ = true;
        if (action->getTarget()) action->stop();
      }
    }
  }
  updating_ = false;
  compact();
}

void ActionManager::compact() {
  // Also looks for entries emptied by a direct erase, which does not set needsCompact_.
  if (!needsCompact_ && std::none_of(targets_.begin(), targets_.end(),
                                     [](const auto& e) { return !e->target || e->actions.empty(); })) {
    return;
  }
  needsCompact_ = false;
  for (auto& e : targets_) {
    e->actions.erase(
        std::remove_if(e->actions.begin(), e->actions.end(), [](const RefPtr<Action>& a) { return !a; }),
        e->actions.end());
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    TargetEntry* e = it->get();
    if (!e->target || e->actions.empty()) {
      // A forgotten node was already taken out of index_, and a newer entry may be listed there by
      // now.
      if (e->target) index_.erase(e->target);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
