#pragma once
// The director: the scene stack, the frame step and the input and timing systems.
//
// A step (one frame of 1/60 s):
//   1. unless paused: the scheduler (per-frame updates, then timers), then the action manager;
//   2. a scene change requested before or during the step is applied;
//   3. the autorelease pool is drained;
//   4. the saved files changed since the last flush are written, each once (flushSavedFiles).
// While the frame loop is stopped (stopAnimation) a step only does 4: what the host's answers or
// the background hooks changed is saved, nothing else moves.
//
// Scene changes are applied in step 2 of the next step (never in the middle of a callback).
// Without a transition, the hooks run in this order:
//   outgoing.onExitTransitionDidStart(), outgoing.onExit(), [outgoing.cleanup() when it leaves
//   the stack: replace, pop, pop to root], incoming.onEnter(), incoming.onEnterTransitionDidFinish().
// With a transition see TransitionScene: outgoing.onExitTransitionDidStart(), incoming.onEnter()
// at the start; outgoing.onExit(), [outgoing.cleanup()], incoming.onEnterTransitionDidFinish() at
// the end. A push keeps the outgoing scene on the stack (exited, not cleaned up); it enters again
// when the scene above it is popped. Scenes that popToRootScene skips were exited when they were
// covered; they are only cleaned up and released. A change requested while a transition runs
// finishes that transition first.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/action_manager.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

namespace engine {

/// Builds a transition to `incoming` (for pops, where the incoming scene is the one below).
using TransitionFactory = std::function<TransitionScene*(Scene* incoming)>;

class Director {
 public:
  /// The fixed frame interval, seconds.
  static constexpr double kFrameInterval = 1.0 / 60.0;
  /// The design size of every screen.
  static constexpr Size kDesignSize{640, 1136};

  /// The one director (created on first use, never destroyed).
  static Director& instance();

  /// First scene (the stack must be empty; otherwise it acts as replaceScene).
  void runWithScene(Scene* scene);
  /// Replaces the running scene (the top of the stack); `scene` may be a transition to the new scene.
  void replaceScene(Scene* scene);
  /// Puts `scene` (or a transition to it) on top of the running one.
  void pushScene(Scene* scene);
  /// Leaves the top scene and returns to the one below; `transition` wraps the scene below.
  /// The last scene cannot be popped (logged, ignored).
  void popScene(const TransitionFactory& transition = {});
  /// Returns to the bottom scene of the stack, leaving all others.
  void popToRootScene(const TransitionFactory& transition = {});

  /// The scene being shown: the transition while one runs. Null before the first scene is applied.
  Scene* getRunningScene() const { return running_; }
  /// The scene the stack says is on top (the incoming one during a transition), or null.
  Scene* getTopScene() const;
  /// Number of scenes in the stack (transitions not counted).
  std::size_t getSceneStackSize() const { return stack_.size(); }
  /// True while a transition runs.
  bool isInTransition() const;

  /// Advances one frame by `dt` seconds (see the order above).
  void step(double dt = kFrameInterval);
  /// Draws the running scene.
  void drawScene(DrawContext& ctx);
  /// Steps run since start or reset (stopped steps do not count).
  uint64_t getTotalFrames() const { return frames_; }
  /// Simulated seconds run (sum of the dt of counted steps).
  double getTotalTime() const { return time_; }

  /// Stops the frame loop (the app went to the background): step() does nothing until restarted.
  void stopAnimation() { animating_ = false; }
  /// Restarts the frame loop.
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  /// Pauses timers and actions (steps still apply scene changes and drain the pool).
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  /// The frame interval the host should step with (seconds). Default kFrameInterval.
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  /// The window size screens lay out in: the design size.
  Size getWinSize() const { return winSize_; }
  /// Changes the design size (the desktop sets 640 x 1136; tests may change it).
  void setDesignSize(Size size) { winSize_ = size; }

  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return actions_; }
  TouchDispatcher& getTouchDispatcher() { return touch_; }
  AccelerometerDispatcher& getAccelerometer() { return accelerometer_; }
  KeypadDispatcher& getKeypad() { return keypad_; }

  /// Exits every scene (onExit, cleanup), clears the stack, all timers, actions and input
  /// handlers, drains the pool and restores the defaults (tests, shutdown).
  void reset();
  /// Called by a finished transition: the incoming scene runs alone from now on.
  void transitionFinished(TransitionScene* transition);

 private:
  Director();
  void request(Scene* next);
  void applyChange();
  bool inStack(const Scene* scene) const;

  Scheduler scheduler_;
  ActionManager actions_;
  TouchDispatcher touch_;
  AccelerometerDispatcher accelerometer_;
  KeypadDispatcher keypad_;
  std::vector<RefPtr<Scene>> stack_;
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;                  // requested running scene (maybe a transition)
  std::vector<RefPtr<Scene>> dropped_;  // scenes that left the stack without running
  bool animating_ = true;
  bool paused_ = false;
  double interval_ = kFrameInterval;
  Size winSize_ = kDesignSize;
  uint64_t frames_ = 0;
  double time_ = 0;
};

}  // namespace engine
