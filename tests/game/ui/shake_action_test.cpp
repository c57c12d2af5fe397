// ShakeAction on a running scene, driven by director steps of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "ui/ShakeAction.h"

namespace {

using engine::Director;
using engine::Vec2;

class ShakeActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    scene_ = engine::Scene::create();
    Director::instance().runWithScene(scene_);
    Director::instance().step();
  }
  void TearDown() override { Director::instance().reset(); }

  // The scene owns the node once it is added, so the returned pointer is good until the scene is
  // let go in TearDown.
  engine::Node* addNode(Vec2 at) {
    auto* node = engine::Node::create();
    node->setPosition(at);
    scene_->addChild(node);
    return node;
  }
  static void steps(int n) {
    for (int i = 0; i < n; ++i) Director::instance().step();
  }

  engine::Scene* scene_ = nullptr;
};

struct CreateCase {
  const char* name;
  std::function<ShakeAction*()> make;
  bool decays;
  int shakes;
};

// Decay defaults to true and the shake count to 0. In the three-argument forms the type of the
// last argument picks the overload: false sets the decay flag, 4 sets the count. A negative count
// becomes 0.
TEST_F(ShakeActionTest, CreateFormsAndCopyKeepTheirSettings) {
  const Vec2 s(5, 7);
  const std::vector<CreateCase> cases = {
      {"full", [&] { return ShakeAction::create(0.4f, s, false, 5); }, false, 5},
      {"duration+strength", [&] { return ShakeAction::create(0.4f, s); }, true, 0},
      {"with decay flag", [&] { return ShakeAction::create(0.4f, s, false); }, false, 0},
      {"with shakes", [&] { return ShakeAction::create(0.4f, s, 4); }, true, 4},
      {"negative shakes", [&] { return ShakeAction::create(0.4f, s, false, -3); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShakeAction* a = c.make();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    EXPECT_EQ(a->getStrength(), s);
    EXPECT_EQ(a->isDecays(), c.decays);
    EXPECT_EQ(a->getShakes(), c.shakes);
    // The interval is a fraction of the duration, not seconds: 4 shakes give 0.25. Zero shakes
    // give 0 and must not be divided by.
    EXPECT_FLOAT_EQ(a->getShakeInterval(), c.shakes == 0 ? 0.0f : 1.0f / c.shakes);

    auto* copy = dynamic_cast<ShakeAction*>(a->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.4f);
    EXPECT_EQ(copy->getStrength(), s);
    EXPECT_EQ(copy->isDecays(), c.decays);
    EXPECT_EQ(copy->getShakes(), c.shakes);
  }
}

TEST_F(ShakeActionTest, LoneShakeEndsExactlyAtItsStart) {
  // Positions that do not survive p + d - d in floating point.
  const std::vector<Vec2> starts = {{100.3f, 200.7f}, {0, 0}, {0.1f, -0.3f}, {1.7f, 2.9f}, {320.1f, 618.3f}};
  for (Vec2 start : starts) {
    for (int shakes : {0, 3}) {
      for (bool decays : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << start.x << "," << start.y << " shakes " << shakes << " decays " << decays);
        engine::Node* node = addNode(start);
        // 0.4 s is 24 steps, so the 1 + 30 steps below run well past the end.
        node->runAction(ShakeAction::create(0.4f, Vec2(10, 10), decays, shakes));
        steps(1);
        EXPECT_NE(node->getPosition(), start) << "the first step shakes";
        steps(30);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), start);
      }
    }
  }
}

TEST_F(ShakeActionTest, ShakeStoppedEarlyPutsTheNodeBack) {
  const Vec2 start(250.7f, 33.3f);
  engine::Node* node = addNode(start);
  engine::Action* shake = node->runAction(ShakeAction::create(1.0f, Vec2(8, 8), false, 0));
  steps(10);
  EXPECT_NE(node->getPosition(), start);
  // The action has 50 of its 60 steps left. No step follows, so stopping it must itself take the
  // offset off the node.
  node->stopAction(shake);
  EXPECT_EQ(node->getPosition(), start);
}

TEST_F(ShakeActionTest, ShakeAlongsideAMoveEndsWhereTheMoveAloneWould) {
  struct Case {
    const char* name;
    float shakeDuration;
    bool shakeFirst;
  };
  // The move lasts 30 steps; the shakes last 18, 48 and 30. They end before it, after it and
  // together with it, and the 60 steps below cover the longest.
  const std::vector<Case> cases = {
      {"shake ends before the move", 0.3f, false},
      {"shake ends after the move", 0.8f, false},
      {"shake started first", 0.5f, true},
  };
  const Vec2 start(40.3f, 500.9f);
  const Vec2 delta(300.7f, -120.1f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This node makes the same move without a shake, which gives the position to compare with.
    engine::Node* reference = addNode(start);
    engine::Node* shaken = addNode(start);
    reference->runAction(engine::MoveBy::create(0.5f, delta));
    if (c.shakeFirst) shaken->runAction(ShakeAction::create(c.shakeDuration, Vec2(12, 12), false, 0));
    shaken->runAction(engine::MoveBy::create(0.5f, delta));
    if (!c.shakeFirst) shaken->runAction(ShakeAction::create(c.shakeDuration, Vec2(12, 12), false, 0));

    bool diverged = false;
    for (int i = 0; i < 60; ++i) {
      steps(1);
      // Half a unit is far above rounding error, so passing it means a real shake.
      if (shaken->getPosition().distance(reference->getPosition()) > 0.5f) diverged = true;
    }
    EXPECT_TRUE(diverged) << "the shake must show while both run";
    EXPECT_EQ(shaken->getNumberOfRunningActions(), 0u);
    // A tolerance is needed here: the start cannot simply be restored while a move is running, and
    // adding and taking off offsets leaves rounding.
    EXPECT_NEAR(shaken->getPositionX(), reference->getPositionX(), 1e-3);
    EXPECT_NEAR(shaken->getPositionY(), reference->getPositionY(), 1e-3);
    // Checked against the plain sum too (40.3 + 300.7 = 341), so the two nodes cannot agree on a
    // wrong end.
    EXPECT_NEAR(shaken->getPositionX(), start.x + delta.x, 1e-3);
  }
}

// The steps (1-based) in which the node's position changed, up to and including `lastStep`.
std::vector<int> movingSteps(engine::Node* node, int lastStep) {
  std::vector<int> moved;
  Vec2 before = node->getPosition();
  for (int step = 1; step <= lastStep; ++step) {
    Director::instance().step();
    // Compared with the previous step and not with the start, so an offset that is merely held
    // does not count as a move.
    if (!(node->getPosition() == before)) moved.push_back(step);
    before = node->getPosition();
  }
  return moved;
}

TEST_F(ShakeActionTest, FiveShakesMoveOnlyOnTheFirstStepAtOrAfterEachFifth) {
  // 0.55 s is 33 steps; the fifths fall at 6.6, 13.2, 19.8 and 26.4 steps.
  for (bool decays : {false, true}) {
    SCOPED_TRACE(decays ? "decaying" : "steady");
    const Vec2 start(200.2f, 300.3f);
    engine::Node* node = addNode(start);
    node->runAction(ShakeAction::create(0.55f, Vec2(5, 5), decays, 5));
    // Rounded up to whole steps, the fifths give 7, 14, 20 and 27, and the first offset comes on
    // step 1. Counting stops at 32 because step 33 puts the node back, which would show as one
    // more move.
    EXPECT_EQ(movingSteps(node, 32), (std::vector<int>{1, 7, 14, 20, 27}));
    steps(1);
    EXPECT_EQ(node->getPosition(), start);
  }
}

TEST_F(ShakeActionTest, ZeroShakesMoveOnEveryStep) {
  const Vec2 start(10, 10);
  engine::Node* node = addNode(start);
  node->runAction(ShakeAction::create(0.5f, Vec2(6, 6), false, 0));
  std::vector<int> expected;
  // 0.5 s is 30 steps; the last one returns the node to its start, so it is left out.
  for (int i = 1; i <= 29; ++i) expected.push_back(i);
  EXPECT_EQ(movingSteps(node, 29), expected);
}

TEST_F(ShakeActionTest, OffsetsStayWithinTheAmplitude) {
  struct Case {
    bool decays;
    Vec2 strength;
  };
  for (const Case& c : {Case{false, {5, 20}}, Case{true, {5, 20}}, Case{false, {0, 9}}}) {
    SCOPED_TRACE(testing::Message() << "decays " << c.decays);
    engine::Node* node = addNode(Vec2(100, 100));
    auto* shake = ShakeAction::create(1.0f, c.strength, c.decays, 0);
    node->runAction(shake);
    float maxX = 0, maxY = 0;
    // Stops at 59 of 60 steps, because the last one takes the offset away again.
    for (int step = 1; step < 60; ++step) {
      steps(1);
      const float t = step / 60.0f;
      // A decaying shake shrinks in step with time: at step 45, t is 0.75 and the x limit is 5 *
      // 0.25 = 1.25. A steady one keeps the full strength.
      const float scale = c.decays ? (1 - t) : 1;
      const Vec2 off = shake->getLastOffset();
      EXPECT_LE(std::fabs(off.x), c.strength.x * scale + 1e-4f);
      EXPECT_LE(std::fabs(off.y), c.strength.y * scale + 1e-4f);
      // The offset is measured from the resting position, so offsets must not add up from step to
      // step.
      EXPECT_EQ(node->getPosition(), Vec2(100, 100) + off);
      maxX = std::max(maxX, std::fabs(off.x));
      maxY = std::max(maxY, std::fabs(off.y));
    }
    // Both axes are drawn independently over the whole range, not just a corner of it.
    if (c.strength.x > 0) {
      // A steady shake has to reach 3 of its 5 units at least once. A decaying one needs just 1.5,
      // since its range shrinks as it runs.
      EXPECT_GT(maxX, c.strength.x * (c.decays ? 0.3f : 0.6f));
    }
    // An axis with zero strength must stay still, and one with strength must move.
    EXPECT_EQ(c.strength.x == 0, maxX == 0);
    EXPECT_GT(maxY, c.strength.y * (c.decays ? 0.3f : 0.6f));
  }
}

TEST_F(ShakeActionTest, ShakeWithoutTargetDoesNothing) {
  auto* shake = ShakeAction::create(1.0f, Vec2(5, 5), false, 0);
  // Called directly on an action that was not run on a node, so there is no target to move; it has
  // to return with its offset still zero.
  shake->update(0.5f);
  EXPECT_EQ(shake->getLastOffset(), Vec2());
}

}  // namespace
