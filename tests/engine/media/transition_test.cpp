// Scene transitions: the frames they draw, where they end, and the hooks in order.
#include <functional>
#include <memory>

#include "engine/layer.h"
#include "engine/seams.h"
#include "engine/transitions.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;
using mediatest::kBlue;
using mediatest::kRed;

namespace {

// Runs a red scene A into a blue scene B through several transitions and checks the hook order,
// the pixels drawn and the timing. LoggingScene appends each hook to the log gLog points at; the
// fixture aims it at its own vector, and start() empties that just before the switch, so a test
// sees only what the transition caused. After start() the transition runs with no progress yet,
// and each Director step moves it 1/60 s. The hooks use gLog unchecked, so it must be set whenever
// a scene enters or leaves.
std::vector<std::string>* gLog = nullptr;

// Each hook calls the base class first and logs after it, so an entry means the base work for that
// hook is done.
class LoggingScene : public Scene {
 public:
  static LoggingScene* create(const std::string& name, Color4B color) {
    auto* s = engine::create<LoggingScene>();
    s->name_ = name;
    s->addChild(LayerColor::create(color));
    return s;
  }
  void onEnter() override {
    Scene::onEnter();
    gLog->push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    gLog->push_back(name_ + ".enterFinished");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    gLog->push_back(name_ + ".exitStarted");
  }
  void onExit() override {
    Scene::onExit();
    gLog->push_back(name_ + ".exit");
  }
  void cleanup() override {
    Scene::cleanup();
    gLog->push_back(name_ + ".cleanup");
  }

 private:
  std::string name_;
};

class Transitions : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    gLog = &log_;
    // A fixed seed makes the tile shuffle come out the same on each run.
    Random::install(std::make_unique<SeededRandom>(7));
  }
  // gLog is cleared last, so a hook that fires during the base teardown still has a log to write
  // to.
  void TearDown() override {
    MediaTest::TearDown();
    Random::install(nullptr);
    gLog = nullptr;
  }
  // Red scene A running; B (blue) requested through `make`. Returns the transition.
  TransitionScene* start(const std::function<TransitionScene*(Scene*)>& make) {
    a_ = LoggingScene::create("A", Color4B(255, 0, 0, 255));
    show(a_);
    b_ = LoggingScene::create("B", Color4B(0, 0, 255, 255));
    TransitionScene* t = make(b_);
    // Not ASSERT_TRUE: gtest's fatal assertions return without a value, which a function returning
    // a pointer cannot do.
    EXPECT_TRUE(t);
    log_.clear();
    Director::instance().replaceScene(t);
    Director::instance().step();  // applies the change: the transition starts
    return t;
  }
  std::vector<std::string> log_;
  RefPtr<Scene> a_, b_;
};

struct Kind {
  const char* name;
  std::function<TransitionScene*(Scene*)> make;
};

TEST_F(Transitions, EveryKindFiresTheHooksInOrderAndEndsOnTheIncomingScene) {
  const std::vector<Kind> kinds = {
      {"fade", [](Scene* s) { return TransitionFade::create(0.5f, s); }},
      {"tiles", [](Scene* s) { return TransitionTurnOffTiles::create(0.5f, s); }},
      {"move in", [](Scene* s) { return TransitionMoveInR::create(0.5f, s); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    Director::instance().reset();
    // Held here so that isFinished() can still be asked once the director has let the transition
    // go.
    RefPtr<TransitionScene> t = start(k.make);
    EXPECT_EQ(log_, (std::vector<std::string>{"A.exitStarted", "B.enter"}));
    EXPECT_EQ(Director::instance().getRunningScene(), t.get());
    int steps = 0;
    // The limit of 100 stops a transition that never finishes from hanging the run. Checking the
    // log before each step shows that no hook fires between the start and the final step.
    while (!t->isFinished() && steps < 100) {
      EXPECT_EQ(log_.size(), 2u);
      Director::instance().step();
      frame();
      ++steps;
    }
    EXPECT_EQ(steps, 30);  // 0.5 s of 1/60 s steps
    EXPECT_EQ(log_, (std::vector<std::string>{"A.exitStarted", "B.enter", "A.exit", "A.cleanup",
                                              "B.enterFinished"}));
    // A scene change takes effect in a step, so B is looked for as the running scene only after
    // one more.
    Director::instance().step();
    frame();
    EXPECT_EQ(Director::instance().getRunningScene(), b_.get());
    EXPECT_EQ(b_->getPosition(), Vec2(0, 0));
    for (Vec2 p : {Vec2(5, 5), Vec2(320, 568), Vec2(635, 1130)}) EXPECT_TRUE(colorNear(at(p.x, p.y), kBlue));
  }
}

TEST_F(Transitions, FadeGoesThroughTheColour) {
  RefPtr<TransitionScene> t =
      start([](Scene* s) { return TransitionFade::create(1.0f, s, Color3B(0, 0, 0)); });
  struct Probe {
    int step;  // steps after the start
    Color4B expect;
  };
  // Progress p = step / 60: cover 2p before the middle (red dims), 2 - 2p after (blue brightens).
  const std::vector<Probe> probes = {{15, Color4B(128, 0, 0, 255)},
                                     {30, kBlack},
                                     {45, Color4B(0, 0, 128, 255)},
                                     {59, Color4B(0, 0, 247, 255)}};
  // Steps accumulate across probes: reaching 45 from 30 takes 15 more. At 59 the cover is 2 -
  // 118/60 = 0.033, which leaves blue at 255 * 0.967 = 247.
  int done = 0;
  for (const Probe& p : probes) {
    while (done < p.step) {
      Director::instance().step();
      ++done;
    }
    frame();
    SCOPED_TRACE(p.step);
    EXPECT_TRUE(colorNear(at(320, 568), p.expect, 6));
  }
  EXPECT_EQ(TransitionFade::coverAt(0), 0);
  EXPECT_EQ(TransitionFade::coverAt(0.5f), 255);
  EXPECT_EQ(TransitionFade::coverAt(1), 0);
  // A white fade shows white in the middle.
  Director::instance().reset();
  RefPtr<TransitionScene> w =
      start([](Scene* s) { return TransitionFade::create(1.0f, s, Color3B(255, 255, 255)); });
  for (int i = 0; i < 30; ++i) Director::instance().step();
  frame();
  EXPECT_TRUE(colorNear(at(320, 568), mediatest::kWhite, 6));
}

TEST_F(Transitions, TilesTurnOffInARandomOrderAtTheRightPace) {
  RefPtr<TransitionTurnOffTiles> t = static_cast<TransitionTurnOffTiles*>(
      start([](Scene* s) { return TransitionTurnOffTiles::create(1.0f, s, 4, 6); }));
  // Bound by reference and compared again at the end, so t must stay held through the reset below.
  const std::vector<int>& order = t->getOrder();
  ASSERT_EQ(order.size(), 24u);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // Sorting to exactly 0..23 proves that no tile is missing or listed twice.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_NE(order, sorted);  // shuffled
  const float tw = 640.0f / 4, th = 1136.0f / 6;
  for (int step = 1; step <= 59; step += 7) {
    // Two frames have passed by the time start() returns, hence step + 2.
    while (Director::instance().getTotalFrames() < static_cast<uint64_t>(step + 2))
      Director::instance().step();
    frame();
    SCOPED_TRACE(step);
    int off = t->tilesOffAt(t->getProgress());
    // Rounded down: step 8 gives 192 / 60 = 3 tiles off, step 57 gives 22.
    EXPECT_EQ(off, static_cast<int>(step * 24 / 60));
    std::vector<bool> isOff(24, false);
    for (int i = 0; i < off; ++i) isOff[order[i]] = true;
    for (int i = 0; i < 24; ++i) {
      // Samples the tile's centre: tile 5 is column 1, row 1, so x = 1.5 * 160 = 240.
      float x = (i % 4 + 0.5f) * tw, y = (i / 4 + 0.5f) * th;  // row 0 at the bottom
      EXPECT_TRUE(colorNear(at(x, y), isOff[i] ? kBlue : kRed)) << "tile " << i;
    }
  }
  // Another seed gives another order.
  Director::instance().reset();
  Random::install(std::make_unique<SeededRandom>(8));
  RefPtr<TransitionTurnOffTiles> t2 = static_cast<TransitionTurnOffTiles*>(
      start([](Scene* s) { return TransitionTurnOffTiles::create(1.0f, s, 4, 6); }));
  EXPECT_NE(t2->getOrder(), order);
}

TEST_F(Transitions, MoveInSlidesFromTheRightEdge) {
  RefPtr<TransitionScene> t = start([](Scene* s) { return TransitionMoveInR::create(0.2f, s); });
  EXPECT_EQ(b_->getPositionX(), 640);
  // 0.2 s is 12 steps: the loop covers the 11 during which B is still sliding, and the step after
  // it ends the transition.
  for (int step = 1; step < 12; ++step) {
    Director::instance().step();
    frame();
    float edge = TransitionMoveInR::offsetAt(t->getProgress(), 640);
    SCOPED_TRACE(step);
    EXPECT_NEAR(b_->getPositionX(), edge, 0.01);
    EXPECT_LT(edge, 640);
    // The probes sit 3 units either side of B's left edge, so each is made only where it lands on
    // the screen.
    if (edge > 4) {
      EXPECT_TRUE(colorNear(at(edge - 3, 568), kRed));
    }
    if (edge < 636) {
      EXPECT_TRUE(colorNear(at(edge + 3, 568), kBlue));
    }
  }
  Director::instance().step();
  EXPECT_TRUE(t->isFinished());
  EXPECT_EQ(b_->getPosition(), Vec2(0, 0));
}

}  // namespace
