/*
 * Checks how the director changes scenes, by recording the life-cycle hooks of named scenes
 * together with the step in which each fired. A request such as push, pop or replace is only noted
 * when made and takes effect in the next step, so the tests alternate requests with steps. The
 * director is a single shared instance that the fixture resets after each test, while the hook log
 * and its base frame are globals the tests set themselves. Other tests cover transition progress,
 * pausing, touch blocking and what gets drawn while two scenes overlap.
 */
#include "engine/director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/layer.h"

using namespace engine;

namespace {

std::vector<std::string> hookLog;

// Logs "<step>:<name>.<hook>", the step being the director's frame counter minus `base`.
uint64_t base = 0;
// With `base` taken just before a request, hooks of the following step are logged as 1, because
// the frame counter has already advanced when they run.
void note(const std::string& what) {
  hookLog.push_back(std::to_string(Director::instance().getTotalFrames() - base) + ":" + what);
}

// Every override calls the base hook first and logs afterwards, so the scene's normal behaviour is
// kept and an entry means that the base part is done.
struct LoggedScene : Scene {
  std::string name;
  void onEnter() override {
    Scene::onEnter();
    note(name + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    note(name + ".enterDone");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    note(name + ".exitStart");
  }
  void onExit() override {
    Scene::onExit();
    note(name + ".exit");
  }
  void cleanup() override {
    Scene::cleanup();
    note(name + ".cleanup");
  }
};

// The new scene is not held by the caller: it must be handed to the director or to a parent before
// the next step, whose drain would free it.
LoggedScene* scene(const std::string& name) {
  auto* s = create<LoggedScene>();
  s->name = name;
  return s;
}

// A pop cannot be given a finished transition, because the director picks the scene that comes
// back; it passes that scene to this factory, which wraps it.
TransitionFactory over(float seconds) {
  return [seconds](Scene* in) { return TransitionScene::create(seconds, in); };
}

class DirectorTest : public ::testing::Test {
 protected:
  Director& d = Director::instance();
  void TearDown() override { d.reset(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) d.step();
  }
  // Runs `prepare` (the scenes it makes run first), clears the log, runs `op`, then steps.
  std::vector<std::string> hooksOf(const std::function<void()>& prepare, const std::function<void()>& op,
                                   int stepsAfter) {
    // `prepare` leaves its last request pending, and the single step after it applies that
    // request. Only then are the log and `base` reset, so hooks of the setup do not show up in the
    // result.
    prepare();
    steps(1);
    hookLog.clear();
    base = d.getTotalFrames();
    op();
    steps(stepsAfter);
    return hookLog;
  }
};

TEST_F(DirectorTest, RunningTheFirstSceneEntersIt) {
  d.runWithScene(scene("A"));
  EXPECT_EQ(d.getRunningScene(), nullptr);  // applied by the next step
  // The test expects step 1 without subtracting anything, so it relies on the frame counter
  // standing at 0 here.
  base = 0;
  steps(1);
  EXPECT_EQ(hookLog, (std::vector<std::string>{"1:A.enter", "1:A.enterDone"}));
  EXPECT_EQ(d.getSceneStackSize(), 1u);
  EXPECT_EQ(d.getWinSize(), Size(640, 1136));
}

TEST_F(DirectorTest, SceneStackHooksFireInTheDocumentedOrder) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> op;
    int stepsAfter;
    std::vector<std::string> expected;
    std::size_t stackAfter;
  };
  auto& dir = Director::instance();
  auto runA = [&] { dir.runWithScene(scene("A")); };
  // The step in between lets A enter before B is requested. The push of B stays pending for
  // hooksOf to apply, as does the push of C in runABC.
  auto runAB = [&] {
    dir.runWithScene(scene("A"));
    dir.step();
    dir.pushScene(scene("B"));
  };
  auto runABC = [&] {
    runAB();
    dir.step();
    dir.pushScene(scene("C"));
  };
  // The clock runs at 60 steps a second and a transition starts in step 1, so 0.5 s is 30 steps
  // and ends in step 31, 0.2 s ends in 13 and 1 s in 61. Until then the outgoing scene's exit and
  // the incoming scene's enterDone are held back. A pushed-over scene gets no cleanup because it
  // stays on the stack; in a pop to root, B gets only cleanup, since it had already exited when C
  // came.
  const Case cases[] = {
      {"push",
       runA,
       [&] { dir.pushScene(scene("B")); },
       1,
       {"1:A.exitStart", "1:A.exit", "1:B.enter", "1:B.enterDone"},
       2},
      {"pop",
       runAB,
       [&] { dir.popScene(); },
       1,
       {"1:B.exitStart", "1:B.exit", "1:B.cleanup", "1:A.enter", "1:A.enterDone"},
       1},
      {"pop to root",
       runABC,
       [&] { dir.popToRootScene(); },
       1,
       {"1:C.exitStart", "1:C.exit", "1:C.cleanup", "1:A.enter", "1:A.enterDone", "1:B.cleanup"},
       1},
      {"replace",
       runA,
       [&] { dir.replaceScene(scene("B")); },
       1,
       {"1:A.exitStart", "1:A.exit", "1:A.cleanup", "1:B.enter", "1:B.enterDone"},
       1},
      {"replace with a 0.5 s transition",
       runA,
       [&] { dir.replaceScene(TransitionScene::create(0.5f, scene("B"))); },
       40,
       {"1:A.exitStart", "1:B.enter", "31:A.exit", "31:A.cleanup", "31:B.enterDone"},
       1},
      {"push with a transition",
       runA,
       [&] { dir.pushScene(TransitionScene::create(0.2f, scene("B"))); },
       20,
       {"1:A.exitStart", "1:B.enter", "13:A.exit", "13:B.enterDone"},
       2},
      {"pop with a transition",
       runAB,
       [&] { dir.popScene(over(0.2f)); },
       20,
       {"1:B.exitStart", "1:A.enter", "13:B.exit", "13:B.cleanup", "13:A.enterDone"},
       1},
      {"pop to root with a transition",
       runABC,
       [&] { dir.popToRootScene(over(1.0f)); },
       70,
       {"1:C.exitStart", "1:A.enter", "1:B.cleanup", "61:C.exit", "61:C.cleanup", "61:A.enterDone"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hooksOf(c.prepare, c.op, c.stepsAfter), c.expected);
    EXPECT_EQ(d.getSceneStackSize(), c.stackAfter);
    EXPECT_FALSE(d.isInTransition());
    // TearDown runs once for the whole test, so each case has to empty the shared director itself.
    d.reset();
  }
}

TEST_F(DirectorTest, ATransitionAdvancesItsProgressEveryStep) {
  // Counts the start and finish callbacks and keeps each progress value in order.
  struct Probe : TransitionScene {
    std::vector<float> progress;
    int starts = 0, finishes = 0;
    void onStart() override { ++starts; }
    void onFinish() override { ++finishes; }
    void onProgress(float p) override { progress.push_back(p); }
  };
  d.runWithScene(scene("A"));
  steps(1);
  // Built by hand because TransitionScene::create would make a plain transition; autorelease then
  // gives up the reference that `new` returned.
  auto* t = new Probe;
  t->init();
  t->initWithDuration(0.5f, scene("B"));
  t->autorelease();
  // Keeps the transition alive after the director has let go of it, as its counters are still read
  // at the end.
  RefPtr<Probe> hold(t);
  d.replaceScene(t);
  steps(1);
  EXPECT_EQ(t->starts, 1);
  EXPECT_EQ(t->getOutScene()->getClassName(), "LoggedScene");
  EXPECT_TRUE(d.isInTransition());
  // While it lasts, the transition itself is the running scene, though the top of the stack is
  // already the incoming scene.
  EXPECT_EQ(d.getRunningScene(), t);
  EXPECT_EQ(d.getTopScene(), t->getInScene());
  steps(15);
  // The step that started the transition reported no progress, so 15 more steps give 15 values,
  // the last being 15 / 30 = 0.5.
  ASSERT_EQ(t->progress.size(), 15u);
  EXPECT_NEAR(t->progress.back(), 0.5f, 1e-5);
  EXPECT_EQ(t->finishes, 0);
  steps(15);
  EXPECT_EQ(t->finishes, 1);
  // Compared exactly: the last value must be 1 itself, not a sum of rounded steps that falls just
  // short of it.
  EXPECT_EQ(t->progress.back(), 1.0f);
  EXPECT_EQ(t->progress.size(), 30u);
  EXPECT_FALSE(d.isInTransition());
  EXPECT_EQ(d.getRunningScene(), t->getInScene());
}

TEST_F(DirectorTest, AChangeDuringATransitionFinishesItFirst) {
  // Ten steps leave the one-second transition far from its end at step 61. The returned log is not
  // needed, but `base` stays set, so the next step is numbered 11.
  hooksOf([&] { d.runWithScene(scene("A")); },
          [&] { d.replaceScene(TransitionScene::create(1.0f, scene("B"))); }, 10);
  hookLog.clear();
  d.replaceScene(scene("C"));
  steps(1);
  // All of this happens in one step: the transition is completed first, so B gets its enterDone
  // before it is told to exit in favour of C.
  EXPECT_EQ(hookLog,
            (std::vector<std::string>{"11:A.exit", "11:A.cleanup", "11:B.enterDone", "11:B.exitStart",
                                      "11:B.exit", "11:B.cleanup", "11:C.enter", "11:C.enterDone"}));
}

TEST_F(DirectorTest, ChangesRequestedInACallbackApplyAtTheEndOfTheStep) {
  LoggedScene* a = scene("A");
  d.runWithScene(a);
  steps(1);
  hookLog.clear();
  base = d.getTotalFrames();
  a->scheduleOnce(
      "go",
      [&](float) {
        d.replaceScene(scene("B"));
        note("callback done");
      },
      0);
  // This timer belongs to the scene being replaced and still ticks after the callback, which shows
  // that the request does not cut the running step short.
  a->schedule("later", [&](float) { note("A.later"); });
  steps(1);
  EXPECT_EQ(hookLog, (std::vector<std::string>{"1:callback done", "1:A.later", "1:A.exitStart", "1:A.exit",
                                               "1:A.cleanup", "1:B.enter", "1:B.enterDone"}));
}

TEST_F(DirectorTest, StoppedFrameLoopDoesNothingAndPauseFreezesTimersOnly) {
  LoggedScene* a = scene("A");
  d.runWithScene(a);
  steps(1);
  int ticks = 0;
  a->schedule("t", [&](float) { ++ticks; });
  d.stopAnimation();
  // A stopped loop must not count frames either, so ten steps leave this number unchanged.
  uint64_t frames = d.getTotalFrames();
  steps(10);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(d.getTotalFrames(), frames);
  d.startAnimation();
  steps(2);
  EXPECT_EQ(ticks, 2);

  d.pause();
  d.pushScene(scene("B"));
  // A is still running in the first of these steps, as the push applies at its end, so an unfrozen
  // timer would bring the count to 3. The change of scene itself goes through despite the pause.
  steps(3);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(d.getRunningScene()->getClassName(), "LoggedScene");
  EXPECT_EQ(static_cast<LoggedScene*>(d.getRunningScene())->name, "B");
  d.resume();
}

TEST_F(DirectorTest, TheLastSceneCannotBePopped) {
  d.runWithScene(scene("A"));
  steps(1);
  // Both requests are made with one scene on the stack, and neither may leave the director without
  // a running scene.
  d.popScene();
  d.popToRootScene();
  steps(1);
  EXPECT_EQ(d.getSceneStackSize(), 1u);
  EXPECT_NE(d.getRunningScene(), nullptr);
}

TEST_F(DirectorTest, TouchesAreNotDispatchedDuringATransition) {
  struct Catcher : Layer {
    int began = 0;
    void onTouchesBegan(const TouchList&) override { ++began; }
  };
  d.runWithScene(scene("A"));
  steps(1);
  LoggedScene* b = scene("B");  // made after the step: the drain would free it otherwise
  auto* layer = create<Catcher>();
  layer->setTouchEnabled(true);
  b->addChild(layer);
  // 0.1 s is 6 steps: the next step starts the transition and the six after the touch finish it.
  d.replaceScene(TransitionScene::create(0.1f, b));
  steps(1);
  d.getTouchDispatcher().touchBegan(1, {10, 10});
  // Ends touch 1 so that the same id can begin afresh once the transition is over.
  d.getTouchDispatcher().touchEnded(1, {10, 10});
  EXPECT_EQ(layer->began, 0);
  steps(6);
  d.getTouchDispatcher().touchBegan(1, {10, 10});
  EXPECT_EQ(layer->began, 1);
}

TEST_F(DirectorTest, ADefaultTransitionDrawsBothScenes) {
  Scene* a = Scene::create();
  a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
  d.runWithScene(a);
  steps(1);
  Scene* b = Scene::create();
  b->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
  d.replaceScene(TransitionScene::create(0.5f, b));
  steps(1);
  NullDrawContext ctx;
  d.drawScene(ctx);
  // Each colour layer is drawn as two triangles, so both scenes together give 4, and B alone gives
  // 2 after the transition.
  EXPECT_EQ(ctx.triangles(), 4u);
  steps(30);
  // The counts add up across draws, so they are cleared before the second one.
  ctx.resetCounts();
  d.drawScene(ctx);
  EXPECT_EQ(ctx.triangles(), 2u);
}

}  // namespace
