/*
 * Drives the engine's scheduler through the shared Director one step at a time and checks which
 * callbacks run, in what order and on which step. The fixture puts a new scene behind each test;
 * nodes are added to it, given timers, and then the Director is stepped. Callbacks write to
 * counters or logs that are locals of the test, and the test compares these after a known number
 * of steps. Since the Director is a single instance, its reset between tests is what lets a later
 * test count timers from zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::instance().runWithScene(scene);
    // One step is taken before the test body starts, so step 1 in a test is the first step its own
    // timers can see.
    Director::instance().step();
  }
  // Callbacks hold references to locals of the test body, which are gone by now, so no further
  // step may run before the reset.
  void TearDown() override { Director::instance().reset(); }
  // The scene holds the reference to the node. The returned pointer is good only while the node
  // stays attached or the test keeps a RefPtr of its own.
  Node* addNode() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
  // Steps until `n` steps have run; returns the 1-based steps at which `count` changed.
  std::vector<int> firingsOver(int n, const int& count) {
    std::vector<int> at;
    for (int i = 1; i <= n; ++i) {
      int before = count;
      Director::instance().step();
      // A step that raises the count by two pushes its number twice, so a double firing shows up
      // as a repeated entry.
      for (int k = before; k < count; ++k) at.push_back(i);
    }
    return at;
  }
  Scene* scene = nullptr;
};

// The log is borrowed and must be set before the first step, because update() uses it without a
// check.
struct Updater : Node {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void update(float) override { log->push_back(name); }
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimersInSchedulingOrder) {
  std::vector<std::string> log;
  auto makeUpdater = [&](const std::string& name, int priority) {
    auto* u = create<Updater>();
    u->log = &log;
    u->name = name;
    scene->addChild(u);
    u->scheduleUpdate(priority);
    return u;
  };
  Node* a = addNode();
  Node* b = addNode();
  // Timers are added in the order b, a, b, which matches neither node creation order nor grouping
  // by node, so only true scheduling order can give the expected log.
  b->schedule("t1", [&](float) { log.push_back("b.t1"); });
  a->schedule("t2", [&](float) { log.push_back("a.t2"); });
  makeUpdater("u0", 0);
  makeUpdater("u-5", -5);
  makeUpdater("u0b", 0);
  makeUpdater("u3", 3);
  // This timer comes after the updaters and t1 before them, yet both must run after all updates:
  // when a callback was added does not mix the two groups.
  b->schedule("t3", [&](float) { log.push_back("b.t3"); });
  Director::instance().step();
  EXPECT_EQ(log, (std::vector<std::string>{"u-5", "u0", "u0b", "u3", "b.t1", "a.t2", "b.t3"}));
}

TEST_F(SchedulerTest, IntervalsDelaysAndRepeatsLandOnExactSteps) {
  struct Case {
    const char* name;
    float interval;
    // Counts the firings after the first one: a repeat of 2 gives three firings, at steps 60, 90
    // and 120.
    uint64_t repeat;
    // The first firing comes when the delay ends, not one interval later: 2.5 s is 150 steps, and
    // 1 s followed by 0.5 s intervals gives 60, then 90.
    float delay;
    std::vector<int> expected;  // steps (1/60 s) at which it fires, within 200 steps
  };
  const Case cases[] = {
      {"every 0.5 s", 0.5f, kRepeatForever, 0, {30, 60, 90, 120, 150, 180}},
      {"every 0.3 s", 0.3f, kRepeatForever, 0, {18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 198}},
      {"once after 2.5 s", 0, 0, 2.5f, {150}},
      {"delay 1 s then every 0.5 s, 2 repeats", 0.5f, 2, 1.0f, {60, 90, 120}},
      {"every step, 3 repeats", 0, 3, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    int count = 0;
    n->schedule(
        "t", [&count](float) { ++count; }, c.interval, c.repeat, c.delay);
    // 200 steps leave room for drift to show: 0.3 s is 18 steps, so the eleventh firing must still
    // land on 11 * 18 = 198.
    EXPECT_EQ(firingsOver(200, count), c.expected);
    // The callback refers to count, which ends with this pass of the loop, so the node and its
    // timer must go before the next case steps the Director.
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, ALongStepFiresOnceAndKeepsTheRhythm) {
  Node* n = addNode();
  std::vector<float> dts;
  n->schedule(
      "t", [&](float dt) { dts.push_back(dt); }, 0.5f);
  Director::instance().step(1.2);  // covers two intervals: one firing, 0.2 s carried
  ASSERT_EQ(dts.size(), 1u);
  // The callback gets the whole elapsed time, not the 0.5 s interval.
  EXPECT_NEAR(dts[0], 1.2, 1e-6);
  Director::instance().step(0.2);  // 0.4 s: not yet
  EXPECT_EQ(dts.size(), 1u);
  Director::instance().step(0.1);  // 0.5 s: fires
  ASSERT_EQ(dts.size(), 2u);
  Director::instance().step(10.0);  // twenty intervals: still a single firing
  EXPECT_EQ(dts.size(), 3u);
  // Ten seconds is a whole number of intervals, so nearly nothing was carried over and a full 0.5
  // s is needed for the fourth firing.
  Director::instance().step(0.5);
  EXPECT_EQ(dts.size(), 4u);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthersDuringTheStep) {
  Node* n = addNode();
  std::vector<std::string> log;
  n->schedule("self", [&](float) {
    log.push_back("self");
    n->unschedule("self");
  });
  // Runs before the victim in the same step, so the victim must be dropped although its turn in
  // that step was still to come.
  n->schedule("killer", [&](float) {
    log.push_back("killer");
    n->unschedule("victim");
  });
  n->schedule("victim", [&](float) { log.push_back("victim"); });
  Director::instance().step();
  Director::instance().step();
  // Step 1 logs self and killer, step 2 only killer, which by then unschedules a key that no
  // longer exists.
  EXPECT_EQ(log, (std::vector<std::string>{"self", "killer", "killer"}));
  EXPECT_FALSE(n->isScheduled("self"));
  EXPECT_FALSE(n->isScheduled("victim"));
  EXPECT_TRUE(n->isScheduled("killer"));
}

TEST_F(SchedulerTest, TimersScheduledDuringAStepStartWithTheNextStep) {
  Node* n = addNode();
  int inner = 0;
  // The inner timer is added while step 1 is still running timers, so it must not join that pass.
  n->scheduleOnce(
      "outer", [&](float) { n->schedule("inner", [&](float) { ++inner; }); }, 0);
  Director::instance().step();
  EXPECT_EQ(inner, 0);
  Director::instance().step();
  EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, PausingANodePausesExactlyItsTimersAndResumingContinues) {
  Node* paused = addNode();
  Node* other = addNode();
  Node* child = Node::create();
  paused->addChild(child);
  int p = 0, o = 0, c = 0;
  paused->schedule(
      "t", [&](float) { ++p; }, 0.5f);
  other->schedule(
      "t", [&](float) { ++o; }, 0.5f);
  child->schedule(
      "t", [&](float) { ++c; }, 0.5f);
  for (int i = 0; i < 20; ++i) Director::instance().step();
  paused->pause();
  EXPECT_TRUE(paused->isPaused());
  for (int i = 0; i < 100; ++i) Director::instance().step();  // steps 21..120
  EXPECT_EQ(p, 0);
  // 120 steps with a firing every 30 make 4.
  EXPECT_EQ(o, 4);
  EXPECT_EQ(c, 4);  // children are not paused with their parent
  paused->resume();
  // 20 of 30 steps had passed: it fires after 10 more.
  for (int i = 0; i < 9; ++i) Director::instance().step();
  // 20 steps before the pause and 9 after it make 29, one short of the interval.
  EXPECT_EQ(p, 0);
  Director::instance().step();
  EXPECT_EQ(p, 1);
}

TEST_F(SchedulerTest, AGamePauseSurvivesLeavingAndReenteringTheScene) {
  Node* n = addNode();
  // Keeps the node alive while it has no parent.
  RefPtr<Node> hold(n);
  int count = 0;
  n->schedule("t", [&](float) { ++count; });
  n->pause();
  // Passing false keeps the timer: the count reaches 1 later without another schedule call.
  n->removeFromParentAndCleanup(false);
  scene->addChild(n);
  Director::instance().step();
  EXPECT_EQ(count, 0);
  n->resume();
  Director::instance().step();
  EXPECT_EQ(count, 1);
}

// Offers one callback that takes the elapsed time and one that takes nothing, as schedule()
// accepts both forms.
struct MemberTimers : Node {
  int ticks = 0;
  int plain = 0;
  void tick(float) { ++ticks; }
  void plainTick() { ++plain; }
};

TEST_F(SchedulerTest, MemberFunctionsAreKeyedByTheMember) {
  auto* m = create<MemberTimers>();
  scene->addChild(m);
  m->schedule(&MemberTimers::tick, 0.5f);
  // Without an interval the timer fires on each step, hence 60 calls in 60 steps against 2 for the
  // 0.5 s timer.
  m->schedule(&MemberTimers::plainTick);
  EXPECT_TRUE(m->isScheduled(&MemberTimers::tick));
  for (int i = 0; i < 60; ++i) Director::instance().step();
  EXPECT_EQ(m->ticks, 2);
  EXPECT_EQ(m->plain, 60);
  m->unschedule(&MemberTimers::tick);
  EXPECT_FALSE(m->isScheduled(&MemberTimers::tick));
  EXPECT_TRUE(m->isScheduled(&MemberTimers::plainTick));
  m->scheduleOnce(&MemberTimers::tick, 0.1f);
  for (int i = 0; i < 60; ++i) Director::instance().step();
  // The one-shot adds a single tick to the earlier 2, although 60 steps cover its 0.1 s delay ten
  // times.
  EXPECT_EQ(m->ticks, 3);
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyReplacesTheTimer) {
  Node* n = addNode();
  int first = 0, second = 0;
  n->schedule(
      "t", [&](float) { ++first; }, 0.1f);
  n->schedule(
      "t", [&](float) { ++second; }, 0.5f);
  for (int i = 0; i < 30; ++i) Director::instance().step();
  // Had the 0.1 s timer survived, it would have fired several times within these 30 steps.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Director::instance().getScheduler().timerCount(), 1u);
}

TEST_F(SchedulerTest, ATimerMayReleaseTheLastOwnerOfItsNode) {
  Node* n = addNode();
  int count = 0;
  // The node pointer is captured by value, and nothing in the callback touches the node after the
  // removal, which may destroy it.
  n->schedule("t", [&count, n](float) {
    ++count;
    n->removeFromParent();  // the parent held the only reference
  });
  Director::instance().step();
  Director::instance().step();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Director::instance().getScheduler().timerCount(), 0u);
}

}  // namespace
