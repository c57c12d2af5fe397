#pragma once
// Scenes and the base of scene transitions.
#include "engine/node.h"

namespace engine {

/// The root of a screen's tree: window-sized, positioned by its lower-left corner.
class Scene : public Node {
 public:
  Scene();
  static Scene* create();
  bool init() override;
};

/// A scene that shows the change from the outgoing to the incoming scene over a duration.
/// The director runs it in place of the incoming scene and swaps the incoming scene in at the
/// end. Hook order (the outgoing scene may be null when there is none):
///   start (the step in which the director applies the change):
///     outgoing.onExitTransitionDidStart(), incoming.onEnter();
///   every following step: progress advances by dt / duration (draw reads getProgress());
///   end (the step in which progress reaches 1):
///     outgoing.onExit(), [outgoing.cleanup() when it leaves the stack],
///     incoming.onEnterTransitionDidFinish(); the incoming scene then runs alone.
/// Touch dispatch is off while a transition runs. Subclasses draw it (override drawTransition).
class TransitionScene : public Scene {
 public:
  /// A plain transition: draws the outgoing scene, then the incoming one over it.
  static TransitionScene* create(float duration, Scene* incoming);
  /// Sets duration (seconds, negative = 0) and the incoming scene (retained; not null).
  virtual bool initWithDuration(float duration, Scene* incoming);

  Scene* getInScene() const { return in_; }
  /// Null until the transition starts, and when nothing was running before.
  Scene* getOutScene() const { return out_; }
  float getDuration() const { return duration_; }
  /// Fraction done, 0..1 (1 on the last step).
  float getProgress() const { return progress_; }
  bool isFinished() const { return finished_; }

  /// Ends the transition now (the director calls it when another scene change arrives).
  void finish();

  void visit(DrawContext& ctx, const AffineTransform& parentToWorld, bool parentChanged) override;
  void update(float dt) override;

 protected:
  /// Draws the transition at getProgress(). Default: out scene, then in scene.
  virtual void drawTransition(DrawContext& ctx);
  /// Called once per step after progress changed (before drawing); default nothing.
  virtual void onProgress(float progress);
  /// Called at the start, when in and out are known; default nothing.
  virtual void onStart();
  /// Called at the end before the end hooks (put moved or faded scenes back); default nothing.
  virtual void onFinish();

 private:
  friend class Director;
  void begin(Scene* outgoing, bool cleanupOutgoing);
  RefPtr<Scene> in_;
  RefPtr<Scene> out_;
  float duration_ = 0;
  double elapsed_ = 0;
  float progress_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool cleanupOut_ = false;
};

}  // namespace engine
