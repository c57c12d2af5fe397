/*
 * Keeps the stack of scenes and the one that runs, and advances them one frame at a time. Requests
 * to run, replace, push or pop only edit the stack and record a pending scene. step updates timers
 * and actions first and then calls applyChange, which does the exits, entries and clean-ups, so a
 * scene is not torn down in the middle of its own update. During a transition the running scene is
 * the transition itself, while the stack already holds its incoming scene; transitionFinished then
 * makes that scene the running one.
 */
#include "engine/director.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/saved_file.h"

namespace engine {

Director& Director::instance() {
  // Never destroyed: nodes released at exit still reach the scheduler and action manager.
  static Director* director = new Director;
  return *director;
}

Director::Director() = default;

bool Director::inStack(const Scene* scene) const {
  return std::any_of(stack_.begin(), stack_.end(),
                     [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

Scene* Director::getTopScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_.get()) != nullptr; }

namespace {
// The scene a request puts on the stack: the transition's incoming scene, or the scene itself.
Scene* stackSceneOf(Scene* s) {
  if (auto* t = dynamic_cast<TransitionScene*>(s)) return t->getInScene();
  return s;
}
}  // namespace

// A later request in the same frame overwrites an earlier one, so only the last scene asked for is
// entered.
void Director::request(Scene* next) { next_ = next; }

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    logMessage(LogLevel::Error, "director", "runWithScene: null scene");
    return;
  }
  if (!stack_.empty()) {
    logMessage(LogLevel::Warn, "director", "runWithScene: a scene already runs; replacing it");
    replaceScene(scene);
    return;
  }
  stack_.emplace_back(stackSceneOf(scene));
  request(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    logMessage(LogLevel::Error, "director", "replaceScene: null scene");
    return;
  }
  if (stack_.empty()) {
    runWithScene(scene);
    return;
  }
  // Keeps a reference before the slot is overwritten, so the scene lives until applyChange has
  // dealt with it.
  dropped_.push_back(stack_.back());
  stack_.back() = stackSceneOf(scene);
  request(scene);
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    logMessage(LogLevel::Error, "director", "pushScene: null scene");
    return;
  }
  stack_.emplace_back(stackSceneOf(scene));
  request(scene);
}

void Director::popScene(const TransitionFactory& transition) {
  if (stack_.size() < 2) {
    logMessage(LogLevel::Warn, "director", "popScene: the last scene cannot be popped; ignored");
    return;
  }
  dropped_.push_back(stack_.back());
  stack_.pop_back();
  Scene* below = stack_.back();
  Scene* next = below;
  if (transition) {
    // A factory that returns null falls back to a plain change of scene.
    if (TransitionScene* t = transition(below)) next = t;
  }
  request(next);
}

void Director::popToRootScene(const TransitionFactory& transition) {
  if (stack_.size() < 2) {
    logMessage(LogLevel::Debug, "director", "popToRootScene: already at the root");
    return;
  }
  // With A, B, C on the stack, C and then B go to dropped_ and A stays as the root.
  while (stack_.size() > 1) {
    dropped_.push_back(stack_.back());
    stack_.pop_back();
  }
  Scene* root = stack_.back();
  Scene* next = root;
  if (transition) {
    if (TransitionScene* t = transition(root)) next = t;
  }
  request(next);
}

void Director::applyChange() {
  if (!next_) {
    dropped_.clear();
    return;
  }
  // Both members are emptied before any scene callback runs, so a request made from onExit or
  // onEnter is kept for the next applyChange.
  RefPtr<Scene> next = std::move(next_);
  next_ = nullptr;
  std::vector<RefPtr<Scene>> dropped;
  dropped.swap(dropped_);

  // A change during a transition completes that transition first.
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get()); t && !t->isFinished()) t->finish();

  RefPtr<Scene> old = running_;
  if (old != next) {
    // The stack already reflects the requests: a scene covered by a push is still in it and is not
    // cleaned up, a replaced or popped one is.
    const bool cleanupOld = old && !inStack(old);
    if (auto* trans = dynamic_cast<TransitionScene*>(next.get())) {
      running_ = next;
      // Touches stay off until transitionFinished or reset turns them on again.
      touch_.setDispatchEvents(false);
      trans->begin(old, cleanupOld);
    } else {
      if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (cleanupOld) old->cleanup();
      }
      running_ = next;
      next->onEnter();
      next->onEnterTransitionDidFinish();
    }
  }
  // Scenes that left the stack without running (popToRoot's middle scenes, a scene pushed and
  // replaced in one frame) stop their timers and actions here; the outgoing scene's own clean-up
  // happens above or at the end of its transition.
  for (auto& d : dropped) {
    if (d == old || inStack(d) || d == running_ || d == stackSceneOf(running_)) continue;
    d->cleanup();
  }
}

void Director::transitionFinished(TransitionScene* transition) {
  // A transition that is no longer the running scene must not replace the one that is.
  if (running_.get() != transition) return;
  running_ = transition->getInScene();
  touch_.setDispatchEvents(true);
}

void Director::step(double dt) {
  if (animating_) {
    ++frames_;
    time_ += dt;
    actions_.setStepIndex(frames_);
    // A pause stops timers and actions only; the frame count, the time, scene changes and the pool
    // go on.
    if (!paused_) {
      scheduler_.update(dt);
      actions_.update(dt);
    }
    applyChange();
    AutoreleasePool::instance().drain();
  }
  // Last, so the file holds the whole step: a kill leaves the last completed step on disk.
  flushSavedFiles();
}

void Director::drawScene(DrawContext& ctx) {
  if (running_) running_->visit(ctx);
}

// Puts everything back to the starting state. The order matters: an unfinished transition ends
// first, the running scene exits before any clean-up, and the dispatchers are emptied before the
// pool is drained.
void Director::reset() {
  next_ = nullptr;
  dropped_.clear();
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get()); t && !t->isFinished()) t->finish();
  if (running_) {
    running_->onExitTransitionDidStart();
    running_->onExit();
  }
  for (auto& s : stack_) s->cleanup();
  // The running scene may have left the stack through a request that was not applied yet, so it
  // gets its own call.
  if (running_) running_->cleanup();
  stack_.clear();
  running_ = nullptr;
  scheduler_.unscheduleAll();
  actions_.removeAllActions();
  touch_.removeAllHandlers();
  touch_.setDispatchEvents(true);
  accelerometer_.removeAll();
  keypad_.removeAll();
  AutoreleasePool::instance().drain();
  animating_ = true;
  paused_ = false;
  interval_ = kFrameInterval;
  winSize_ = kDesignSize;
  frames_ = 0;
  time_ = 0;
  actions_.setStepIndex(0);
}

}  // namespace engine
