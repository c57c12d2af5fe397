#include <gtest/gtest.h>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"

using namespace engine;

namespace {

// A running node in a running scene, stepped by the real director.
class ActionTest : public ::testing::Test {
 protected:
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
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(ActionTest, DelaysThenCallbackFireOnTheEighteenthStep) {
  int calledAt = -1;
  int step = 0;
  node->runAction(Sequence::create(
      {DelayTime::create(0.2f), DelayTime::create(0.1f), CallFunc::create([&] { calledAt = step; })}));
  for (step = 1; step <= 30; ++step) Director::instance().step();
  EXPECT_EQ(calledAt, 18);
}

}  // namespace
