/*
 * Sizes a scene to the window and runs transitions, which are scenes that draw two others while
 * one replaces the other. begin enters the transition and the incoming scene, then update turns
 * elapsed time into a progress from 0 to 1 and calls finish at the end. finish takes the outgoing
 * scene off and reports to the Director. initWithDuration must have succeeded before begin,
 * because in_ is used without a null check.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
  if (!Node::init()) return false;
  setContentSize(Director::instance().getWinSize());
  return true;
}

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
  return createWith<TransitionScene>([duration, incoming](TransitionScene* t) {
    return t->init() && t->initWithDuration(duration, incoming);
  });
}

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
  if (!incoming) {
    logMessage(LogLevel::Warn, "scene", "transition without an incoming scene");
    return false;
  }
  // A width of 0 is taken to mean that Scene::init has not run yet.
  if (getContentSize().width == 0) Scene::init();
  duration_ = duration > 0 ? duration : 0;
  in_ = incoming;
  return true;
}

void TransitionScene::begin(Scene* outgoing, bool cleanupOutgoing) {
  out_ = outgoing;
  cleanupOut_ = cleanupOutgoing;
  started_ = true;
  elapsed_ = 0;
  progress_ = 0;
  Node::onEnter();  // the transition itself runs, so its per-frame update advances it
  scheduleUpdate();
  if (out_) out_->onExitTransitionDidStart();
  in_->onEnter();
  onStart();
}

void TransitionScene::update(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  // Tested before the division below, so a duration of 0 goes straight to progress 1. With a
  // duration of 0.5, an elapsed time of 0.25 gives 0.5.
  bool last = elapsed_ + kTimeEpsilon >= duration_;
  progress_ = last ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  onProgress(progress_);
  if (last) finish();
}

void TransitionScene::finish() {
  if (finished_ || !started_) return;
  // Set before the callbacks, so a nested call to finish or update returns at once.
  finished_ = true;
  progress_ = 1.0f;
  unscheduleUpdate();
  RefPtr<TransitionScene> self(this);  // the director drops its reference below
  onFinish();
  if (out_) {
    out_->onExit();
    if (cleanupOut_) out_->cleanup();
  }
  in_->onEnterTransitionDidFinish();
  Node::onExit();
  Director::instance().transitionFinished(this);
  out_ = nullptr;
}

void TransitionScene::visit(DrawContext& ctx, const AffineTransform&, bool) { drawTransition(ctx); }

void TransitionScene::drawTransition(DrawContext& ctx) {
  // The outgoing scene is drawn first, which leaves the incoming one on top.
  if (out_) out_->visit(ctx);
  in_->visit(ctx);
}

void TransitionScene::onProgress(float) {}
void TransitionScene::onStart() {}
void TransitionScene::onFinish() {}

}  // namespace engine
