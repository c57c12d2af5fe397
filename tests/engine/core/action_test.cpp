/*
 * Tests the engine's actions by running them on nodes in a live scene and letting the director
 * step them, so that results are stated as step numbers and exact node states. A plain step
 * advances 1/60 s, which turns every duration into a count: 0.5 s is 30 steps. The fixture builds
 * the scene before a test and resets the director after it, because the director is a singleton
 * that would carry state into the next test. Small local classes stand in for actions and nodes a
 * game would define, recording the calls they receive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"

using namespace engine;

namespace {

// A running node in a running scene, stepped by the real director.
class ActionTest : public ::testing::Test {
 protected:
  // The scene handed to the director takes effect only on the next step, so one step is spent
  // here. The node is added after that step, so it joins a scene already running and the first
  // step of a test is step 1 of its actions.
  void SetUp() override {
    scene = Scene::create();
    Director::instance().runWithScene(scene);
    Director::instance().step();  // applies the scene
    node = Node::create();
    scene->addChild(node);
  }
  void TearDown() override { Director::instance().reset(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) Director::instance().step();
  }
  // Runs steps 1..n and returns the steps at which `fn` was observed to change `count`.
  std::vector<int> stepsWhere(int n, const int& count) {
    // A step is listed once per increment, so two calls within one step give the same number twice
    // and a doubled callback cannot pass for a single one. The counter is expected only to grow; a
    // decrease would go unrecorded.
    std::vector<int> at;
    for (int i = 1; i <= n; ++i) {
      int before = count;
      Director::instance().step();
      for (int k = before; k < count; ++k) at.push_back(i);
    }
    return at;
  }
  // Both pointers are borrowed: the node is held by the scene, and the fixture releases neither.
  Scene* scene = nullptr;
  Node* node = nullptr;
};

// 0.2 s and 0.1 s are 12 and 6 steps, so the callback is due on step 18, in the same step that
// ends the second delay and not one later.
TEST_F(ActionTest, DelaysThenCallbackFireOnTheEighteenthStep) {
  int calls = 0;
  node->runAction(Sequence::create(
      {DelayTime::create(0.2f), DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}));
  EXPECT_EQ(stepsWhere(40, calls), std::vector<int>{18});
}

TEST_F(ActionTest, CompositesCallBackOnTheStepTheyAreDue) {
  struct Case {
    const char* name;
    std::function<Action*(std::function<void()>)> make;
    // Includes callbacks that share a step with the end of the action before them. Repeating 0.4 s
    // forever gives 24, 48, 72 and 96; the next, 120, lies outside the observed 100.
    std::vector<int> expected;  // within 100 steps
  };
  const Case cases[] = {
      {"callback first fires on the first step",
       [](auto cb) {
         return Sequence::create({CallFunc::create(cb), DelayTime::create(1.0f)});
       },
       {1}},
      {"move of 0.5 s then callback",
       [](auto cb) {
         return Sequence::create({MoveBy::create(0.5f, {10, 0}), CallFunc::create(cb)});
       },
       {30}},
      {"zero-length move then callback (a jump)",
       [](auto cb) {
         // A zero-length action takes no step of its own: the jump and the callback behind it both
         // happen on step 1.
         return Sequence::create({MoveTo::create(0, {5, 5}), CallFunc::create(cb)});
       },
       {1}},
      {"spawn lasts as long as its longest action",
       [](auto cb) {
         return Sequence::create(
             {Spawn::create({DelayTime::create(0.1f), DelayTime::create(0.4f)}), CallFunc::create(cb)});
       },
       {24}},
      {"callbacks between delays",
       [](auto cb) {
         return Sequence::create({DelayTime::create(0.25f), CallFunc::create(cb), DelayTime::create(0.25f),
                                  CallFunc::create(cb), DelayTime::create(0.25f), CallFunc::create(cb)});
       },
       {15, 30, 45}},
      {"repeat three times",
       [](auto cb) {
         return Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create(cb)}), 3);
       },
       {6, 12, 18}},
      {"repeat forever",
       [](auto cb) {
         return RepeatForever::create(Sequence::create({DelayTime::create(0.4f), CallFunc::create(cb)}));
       },
       {24, 48, 72, 96}},
      {"eased sequence still calls back at its end",
       [](auto cb) {
         return EaseInOut::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create(cb)}), 2.0f);
       },
       {30}},
      {"callback inside a spawn",
       [](auto cb) {
         // Parts of a spawn start together, so the callback does not wait for the 0.5 s delay
         // beside it.
         return Spawn::create({DelayTime::create(0.5f), CallFunc::create(cb)});
       },
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(c.make([&calls] { ++calls; }));
    EXPECT_EQ(stepsWhere(100, calls), c.expected);
    // Removing the node ends its actions. The endless repeat would otherwise go on calling a
    // lambda that refers to `calls` after that variable has gone out of scope.
    n->removeFromParent();
  }
}

// Halfway, at step 15, both axes have covered half their distance: x 100 to 150, y 100 to 50. The
// end is compared exactly, since a finished move must land on its target without rounding left
// over, and the node must then have dropped the action.
TEST_F(ActionTest, MovesAreLinearAndEndExactly) {
  node->setPosition(100, 100);
  node->runAction(MoveTo::create(0.5f, {200, 0}));
  steps(15);
  EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
  steps(15);
  EXPECT_EQ(node->getPosition(), Vec2(200, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Reference curves written out independently of the engine.
double refEaseIn(double t, double r) { return std::pow(t, r); }
// The exponent is inverted, so rate 2 is a square root: a quarter of the time already gives half
// of the way.
double refEaseOut(double t, double r) { return std::pow(t, 1 / r); }
// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
double refEaseInOut(double t, double r) {
  return t < 0.5 ? 0.5 * std::pow(2 * t, r) : 1 - 0.5 * std::pow(2 - 2 * t, r);
}
// A cubic in u = t - 1 that goes past 1 before it returns: t = 0 gives 0, t = 0.5 gives about
// 1.088 and t = 1 gives 1.
double refBackOut(double t) {
  const double s = 1.70158;
  double u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}
// Four parabolas, each reaching 1 where it hands over to the next. 7.5625 is 2.75 squared, so the
// first ends at exactly 1; the later ones dip to 0.75, 0.9375 and 0.984375.
double refBounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

TEST_F(ActionTest, EasingsFollowTheirFormulasAtSamplePoints) {
  struct Case {
    const char* name;
    // Takes the plain move and returns the eased action around it, so each row differs only in its
    // easing and its reference curve.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<double(double)> curve;
  };
  const Case cases[] = {
      {"ease in 2", [](auto* a) { return EaseIn::create(a, 2.0f); },
       [](double t) { return refEaseIn(t, 2); }},
      {"ease in 3", [](auto* a) { return EaseIn::create(a, 3.0f); },
       [](double t) { return refEaseIn(t, 3); }},
      {"ease out 2", [](auto* a) { return EaseOut::create(a, 2.0f); },
       [](double t) { return refEaseOut(t, 2); }},
      {"ease in-out 2", [](auto* a) { return EaseInOut::create(a, 2.0f); },
       [](double t) { return refEaseInOut(t, 2); }},
      {"ease in-out 3", [](auto* a) { return EaseInOut::create(a, 3.0f); },
       [](double t) { return refEaseInOut(t, 3); }},
      {"back out", [](auto* a) { return EaseBackOut::create(a); }, refBackOut},
      {"bounce out", [](auto* a) { return EaseBounceOut::create(a); }, refBounceOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    scene->addChild(n);
    // One second of 60 steps over 1000 units: after k steps x = 1000 * curve(k / 60).
    n->runAction(c.wrap(MoveBy::create(1.0f, {1000, 0})));
    for (int k = 1; k <= 60; ++k) {
      Director::instance().step();
      // Samples every tenth of the duration plus the steps next to both ends, where a curve
      // shifted by one step would show. The tolerance of 0.05 in 1000 units is 0.00005 of the way.
      if (k % 6 == 0 || k == 1 || k == 59) {
        EXPECT_NEAR(n->getPositionX(), 1000 * c.curve(k / 60.0), 0.05) << "step " << k;
      }
    }
    EXPECT_EQ(n->getPositionX(), 1000);
    n->removeFromParent();
  }
}

// With the usual constant the curve peaks near 1.1, so 1.05 leaves room for the peak falling
// between two of the 24 steps. The final scale must be exactly 1, with nothing left of the
// overshoot.
TEST_F(ActionTest, BackOutOvershootsAndSettles) {
  node->setScale(0);  // the popup convention: grow from 0 with a back-out easing
  node->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)));
  float peak = 0;
  for (int i = 0; i < 24; ++i) {
    Director::instance().step();
    peak = std::max(peak, node->getScale());
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionTest, RotateToTakesTheShorterWayRound) {
  struct Case {
    float from, to, halfway;
  };
  // The midpoint shows which way the node turned. From 350 to 10 it goes forward 20 degrees
  // through 360, from 10 to 350 back 20 through 0, and 0 to 270 becomes -90. A start of 720 counts
  // as 0, so its midpoint is 15 and the node does not unwind two turns.
  const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 90, 45}, {0, 270, -45}, {720, 30, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Node* n = Node::create();
    scene->addChild(n);
    n->setRotation(c.from);
    n->runAction(RotateTo::create(0.5f, c.to));
    steps(15);
    EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3);
    steps(15);
    // The final angle may differ from the target by whole turns, such as 370 for 10 or -10 for
    // 350. Adding 720 first keeps the remainder positive, because fmod keeps the sign of its first
    // argument.
    EXPECT_NEAR(std::fmod(n->getRotation() + 720.0f, 360.0f), std::fmod(c.to, 360.0f), 1e-3);
    n->removeFromParent();
  }
}

TEST_F(ActionTest, StoppingByTagStopsOnlyThatAction) {
  Action* wander = node->runAction(MoveBy::create(1.0f, {60, 0}));
  wander->setTag(100);
  node->runAction(RotateBy::create(1.0f, 60))->setTag(7);
  EXPECT_EQ(node->getActionByTag(100), wander);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  steps(10);
  node->stopActionByTag(100);
  EXPECT_EQ(node->getActionByTag(100), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  steps(10);
  // The move ran for 10 steps at one unit a step before it was stopped; the rotation went on for
  // all 20 at one degree a step.
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(node->getRotation(), 20, 1e-3);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversesUndoTheirAction) {
  node->setPosition(10, 10);
  node->setScale(2);
  auto* move = MoveBy::create(0.25f, {30, -20});
  auto* scale = ScaleBy::create(0.05f, 1.3f);
  // Each action is followed by its own reverse, so x goes 10, 40, 10 in 15 steps each way and the
  // scale 2, 2.6, 2 in 3 steps each way. The scale reverses by dividing by 1.3, not by
  // subtracting.
  node->runAction(Sequence::create({move, static_cast<FiniteTimeAction*>(move->reverse()), scale,
                                    static_cast<FiniteTimeAction*>(scale->reverse())}));
  steps(15);
  EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
  steps(15);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  steps(3);
  EXPECT_NEAR(node->getScale(), 2.6f, 1e-4);
  steps(3);
  EXPECT_NEAR(node->getScale(), 2.0f, 1e-4);

  // A reversed sequence runs its reversed parts in the opposite order.
  std::vector<std::string> order;
  // Reversed, the sequence is b, the delay, then a, so a arrives only on the sixth step.
  auto* seq = Sequence::create({CallFunc::create([&] { order.push_back("a"); }), DelayTime::create(0.1f),
                                CallFunc::create([&] { order.push_back("b"); })});
  node->runAction(seq->reverse());
  steps(6);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));

  RefPtr<Action> fadeIn(FadeIn::create(1));
  RefPtr<Action> reversedFade(fadeIn->reverse());
  EXPECT_NE(dynamic_cast<FadeOut*>(reversedFade.get()), nullptr);
  // A move to an absolute place does not know where it will start, so it has no reverse and
  // callers must expect null.
  RefPtr<Action> moveTo(MoveTo::create(1, {0, 0}));
  EXPECT_EQ(moveTo->reverse(), nullptr);
}

TEST_F(ActionTest, HugeRepeatCountsDoNotOverflow) {
  int calls = 0;
  auto* body = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })});
  // 2147483648 is one more than a signed 32-bit integer can hold. A count narrowed to that type
  // would turn negative and could end the repeat at once.
  Repeat* r = Repeat::create(body, 2147483648ull);
  EXPECT_EQ(r->getTimes(), 2147483648ull);
  EXPECT_EQ(r->getDurationPrecise(), static_cast<double>(0.1f) * 2147483648.0);
  node->runAction(r);
  // 600 steps are 10 s, or 100 rounds of 0.1 s, and the repeat must still be far from done.
  steps(600);
  EXPECT_EQ(calls, 100);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(r->getCompleted(), 100u);
}

TEST_F(ActionTest, ALongStepCarriesThroughASequence) {
  std::vector<std::string> log;
  node->runAction(
      Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { log.push_back("a"); }),
                        MoveBy::create(0.2f, {100, 0}), CallFunc::create([&] { log.push_back("b"); }),
                        DelayTime::create(1.0f), CallFunc::create([&] { log.push_back("c"); })}));
  // Time left over from one part has to pass into the next: 0.1 s ends the delay, a is called, and
  // the other 0.1 s takes the 0.2 s move to x = 50. The 5 s step then finishes everything else,
  // with the callbacks still in order.
  Director::instance().step(0.2);  // past the first delay, half of the move
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  Director::instance().step(5.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
}

// A pause covers the node itself, not its children or siblings: those two finish their 60 units
// during the 100 paused steps. The paused action stays registered and loses no time, so it needs
// exactly 30 more steps after resuming.
TEST_F(ActionTest, PausingANodePausesExactlyItsActionsAndResumingContinues) {
  Node* other = Node::create();
  Node* child = Node::create();
  scene->addChild(other);
  node->addChild(child);
  for (Node* n : {node, other, child}) n->runAction(MoveBy::create(1.0f, {60, 0}));
  steps(30);
  node->pause();
  steps(100);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_EQ(other->getPositionX(), 60);
  EXPECT_EQ(child->getPositionX(), 60);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  node->resume();
  steps(29);
  EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
  steps(1);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// An action may be attached before its node is in a scene. The 10 steps before entry do not count
// towards its duration, so the move still takes its full 30 steps afterwards.
TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitForItsEntry) {
  RefPtr<Node> outside(Node::create());
  outside->runAction(MoveBy::create(0.5f, {30, 0}));
  steps(10);
  EXPECT_EQ(outside->getPositionX(), 0);
  scene->addChild(outside);
  steps(30);
  EXPECT_EQ(outside->getPositionX(), 30);
}

// The shape of the game's shake: jitters around the position and removes its own offset.
class Jitter : public ActionInterval {
 public:
  static Jitter* create(float d, Vec2 strength) {
    auto* j = new Jitter;
    j->initWithDuration(d);
    j->strength_ = strength;
    j->autorelease();
    return j;
  }
  // Clearing the last offset lets the same action be started again without subtracting a shift
  // left from an earlier run.
  void startWithTarget(Node* t) override {
    ActionInterval::startWithTarget(t);
    last_ = {};
    ++starts;
  }
  // Odd updates shift by +strength and even ones by -strength. The previous offset is subtracted
  // from the current position, not from a stored start, so movement by other actions on the node
  // is kept.
  void update(float t) override {
    lastT = t;
    ++updates;
    Vec2 offset = (updates % 2) ? strength_ : -strength_;
    target_->setPosition(target_->getPosition() - last_ + offset);
    last_ = offset;
  }
  // The last update leaves an offset in place, so it is removed here, whether the action ran out
  // or was stopped early. Without this, 15 updates, an odd number, would leave the node 5 units
  // off on both axes.
  void stop() override {
    ++stops;
    target_->setPosition(target_->getPosition() - last_);
    ActionInterval::stop();
  }
  // The copy gets the duration and strength, but its counters and last offset start fresh.
  Action* clone() const override { return Jitter::create(getDuration(), strength_); }
  int starts = 0, updates = 0, stops = 0;
  float lastT = -1;

 private:
  Vec2 strength_, last_;
};

TEST_F(ActionTest, GameDefinedActionsGetStartUpdateAndStop) {
  node->setPosition(100, 100);
  Jitter* j = Jitter::create(0.25f, {5, 5});
  // Keeps the action alive after the node lets go of it, since its counters are read once it has
  // finished.
  RefPtr<Jitter> hold(j);
  node->runAction(j);
  node->runAction(MoveBy::create(0.5f, {60, 0}));  // moves stack with the jitter
  steps(1);
  // The move alone would put the node at (102, 100) after one step; the jitter has to show on top
  // of that.
  EXPECT_NE(node->getPosition(), Vec2(102, 100));
  steps(14);
  EXPECT_EQ(j->starts, 1);
  EXPECT_EQ(j->updates, 15);
  EXPECT_EQ(j->stops, 1);
  EXPECT_EQ(j->lastT, 1.0f);
  EXPECT_NEAR(node->getPositionX(), 130, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
  steps(15);
  EXPECT_NEAR(node->getPositionX(), 160, 1e-3);

  // Stopped early, it still takes its offset back.
  RefPtr<Action> copy(j->clone());
  node->runAction(copy);
  // Three updates leave an offset of +5, so x returns to 160 only if stopping early calls `stop`.
  steps(3);
  node->stopAllActions();
  EXPECT_NEAR(node->getPositionX(), 160, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

// The engine must survive a callback that changes the very actions being stepped. Neither sequence
// may go on to its last callback once its actions are stopped or its node is gone.
TEST_F(ActionTest, ACallbackMayStopItsOwnSequenceOrRemoveItsNode) {
  int after = 0;
  node->runAction(
      Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                        CallFunc::create([&] { ++after; })}));
  steps(20);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // Static because a local class cannot use the ordinary local variables of the function around
  // it.
  static int deaths = 0;
  struct Mortal : Node {
    ~Mortal() override { ++deaths; }
  };
  Node* m = create<Mortal>();
  scene->addChild(m);
  m->runAction(
      Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })}));
  // A second action is still running when the node removes itself on step 6, so the removal must
  // end that one too. The node is destroyed within these steps, and `m` must not be used after
  // them.
  m->runAction(RotateBy::create(1.0f, 90));
  steps(6);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, FadesTintsBlinksAndVisibility) {
  node->setOpacity(0);
  node->runAction(FadeTo::create(0.5f, 80));
  steps(15);
  EXPECT_EQ(node->getOpacity(), 40);
  steps(15);
  EXPECT_EQ(node->getOpacity(), 80);

  node->runAction(TintTo::create(0.5f, 255, 0, 0));
  steps(30);
  EXPECT_EQ(node->getColor(), Color3B(255, 0, 0));
  // The change is added to each channel and limited to 0..255: red 255 - 100 = 155, green 0 + 50 =
  // 50, blue 0 + 300 stops at 255.
  node->runAction(TintBy::create(0.5f, -100, 50, 300));
  steps(30);
  EXPECT_EQ(node->getColor(), Color3B(155, 50, 255));

  std::vector<bool> seen;
  // Two blinks in 60 steps are 30 steps each, hidden first and then shown. Index i holds the state
  // after step i + 1, so index 35 is the sixth step of the second blink.
  node->runAction(Blink::create(1.0f, 2));
  for (int i = 0; i < 60; ++i) {
    Director::instance().step();
    seen.push_back(node->isVisible());
  }
  EXPECT_TRUE(node->isVisible());  // restored
  EXPECT_FALSE(seen[5]);           // first half of the first blink hidden
  EXPECT_TRUE(seen[20]);           // second half shown
  EXPECT_FALSE(seen[35]);

  node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), Show::create()}));
  steps(1);
  EXPECT_FALSE(node->isVisible());
  steps(5);
  EXPECT_TRUE(node->isVisible());
}

// Records each frame it is given, repeats included, so a frame set again needlessly would show up
// as an extra change.
struct FrameProbe : Node {
  std::vector<Ref*> shown;
  Ref* current = nullptr;
  void setDisplayFrame(Ref* f) override {
    shown.push_back(f);
    current = f;
  }
  Ref* getDisplayFrame() const override { return current; }
};

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay) {
  auto* probe = create<FrameProbe>();
  scene->addChild(probe);
  // Plain nodes serve as frames, as the probe only compares pointers. The references keep them
  // alive, because the probe stores raw pointers.
  RefPtr<Ref> f1(Node::create()), f2(Node::create()), f0(Node::create());
  // Set directly, not through `setDisplayFrame`, so the original frame is there to be restored
  // without counting as a change.
  probe->current = f0;
  Animation* anim = Animation::create({f1, f2}, 0.2f, 2);
  anim->setRestoreOriginalFrame(true);
  Animate* a = Animate::create(anim);
  EXPECT_NEAR(a->getDuration(), 0.8f, 1e-6);
  probe->runAction(a);
  std::vector<std::pair<int, Ref*>> changes;
  for (int i = 1; i <= 60; ++i) {
    std::size_t before = probe->shown.size();
    Director::instance().step();
    for (std::size_t k = before; k < probe->shown.size(); ++k) changes.emplace_back(i, probe->shown[k]);
  }
  // Two frames of 0.2 s played twice last 0.8 s, or 48 steps. The first frame appears on step 1,
  // the others every 12 steps, and step 48 brings back the original; the remaining 12 steps must
  // change nothing.
  std::vector<std::pair<int, Ref*>> expected = {{1, f1}, {12, f2}, {24, f1}, {36, f2}, {48, f0}};
  EXPECT_EQ(changes, expected);
}

}  // namespace
