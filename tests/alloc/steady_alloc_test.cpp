// Heap calls counted at malloc (the interposer of bench/support/malloc_counter.c is compiled into
// this executable, so SDL's, the C++ library's and our own calls are all seen, not only operator
// new): a steady state of actions and the steady home screen call malloc zero times.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/seams.h"
#include "engine/small_pool.h"
#include "game/support/ScreenFixture.h"
#include "support/malloc_stacks.h"

namespace {

constexpr int kStepsPerSecond = 60;

// Steps the director `steps` times (traversing the scene into `draw` after each) and returns the
// C heap calls made meanwhile. With `report` and a count above zero, the stacks of the calls go
// to standard error (bench/support/symbolise.py turns a saved copy into function names).
unsigned long mallocCallsOver(int steps, engine::DrawContext* draw = nullptr, bool report = true) {
  tolpi_malloc_trace_begin();
  const unsigned long before = tolpi_malloc_calls();
  for (int i = 0; i < steps; ++i) {
    engine::Director::instance().step();
    if (draw) engine::Director::instance().drawScene(*draw);
  }
  const unsigned long calls = tolpi_malloc_calls() - before;
  tolpi_malloc_trace_end();
  if (report && calls != 0) tolpi_malloc_trace_write(stderr);
  return calls;
}

class ActionCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::instance().reset();
    scene_ = engine::Scene::create();
    engine::Director::instance().runWithScene(scene_);
    engine::Director::instance().step();
  }
  void TearDown() override { engine::Director::instance().reset(); }

  // One round of what a screen does all the time: a node arrives with its actions (a sequence
  // of an eased move, a delay and a call-back holding a reference, a spawn of a repeat and a
  // fade, a call-back with the node) and goes when they end; another node drifts and is called
  // back with a capture larger than std::function keeps inline.
  void startRound() {
    engine::Node* bubble = engine::Node::create();
    scene_->addChild(bubble);
    engine::RefPtr<engine::Node> keep(bubble);
    bubble->runAction(engine::Spawn::create({
        engine::Sequence::create({
            engine::EaseInOut::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 40)), 2.0f),
            engine::DelayTime::create(0.1f),
            engine::CallFunc::create([this, keep] { ++calls_; }),
            engine::CallFuncN::create([](engine::Node* n) { n->removeFromParentAndCleanup(true); }),
        }),
        engine::Repeat::create(engine::Sequence::create({engine::MoveBy::create(0.05f, engine::Vec2(2, 0)),
                                                         engine::MoveBy::create(0.05f, engine::Vec2(-2, 0))}),
                               3),
    }));
    const double a = 1, b = 2, c = 3;  // 40 bytes of capture with `this`
    scene_->runAction(engine::Sequence::create({
        engine::MoveBy::create(0.15f, engine::Vec2(1, 1)),
        engine::CallFunc::create([this, a, b, c, keep] { sum_ += a + b + c; }),
    }));
  }

  engine::RefPtr<engine::Scene> scene_;
  int calls_ = 0;
  double sum_ = 0;
};

TEST_F(ActionCycles, MadeRunAndFinishedOverAndOverReachZeroMallocCalls) {
  constexpr int kRoundSteps = 24;  // 0.4 s: one round ends before the next begins
  constexpr int kWarmUpRounds = 5;
  constexpr int kMeasuredRounds = 50;
  auto round = [&] {
    startRound();
    return mallocCallsOver(kRoundSteps, nullptr, false);
  };
  for (int i = 0; i < kWarmUpRounds; ++i) round();
  const int callsBefore = calls_;
  unsigned long calls = 0;
  for (int i = 0; i < kMeasuredRounds; ++i) {
    // The round's own set-up (the nodes and actions made) is counted too.
    const unsigned long before = tolpi_malloc_calls();
    startRound();
    calls += tolpi_malloc_calls() - before;
    calls += mallocCallsOver(kRoundSteps);
  }
  EXPECT_EQ(calls, 0u);
  // The rounds really ran: every call-back fired and every bubble left the scene.
  EXPECT_EQ(calls_ - callsBefore, kMeasuredRounds);
  EXPECT_DOUBLE_EQ(sum_, 6.0 * (kWarmUpRounds + kMeasuredRounds));
  EXPECT_EQ(scene_->getChildren().size(), 0u);
}

#if TOLPI_SMALL_POOL_ENABLED
TEST(SmallPool, ReusesABlockOfTheSameSizeAndKeepsSizesApart) {
  void* a = engine::smallAllocate(40);
  engine::smallFree(a, 40);
  const unsigned long before = tolpi_malloc_calls();
  void* again = engine::smallAllocate(33);  // the same 48-byte class, from the free list
  EXPECT_EQ(again, a);
  EXPECT_EQ(tolpi_malloc_calls(), before);
  void* other = engine::smallAllocate(200);
  EXPECT_NE(other, a);
  engine::smallFree(again, 33);
  engine::smallFree(other, 200);
  // Larger than the pool's largest class: straight to operator new, so malloc is called.
  const unsigned long beforeLarge = tolpi_malloc_calls();
  void* large = engine::smallAllocate(engine::kSmallPoolLargest + 1);
  EXPECT_EQ(tolpi_malloc_calls(), beforeLarge + 1);
  engine::smallFree(large, engine::kSmallPoolLargest + 1);
}
#endif

// The home screen a player sits on, with the game's own random draws (foods drifting, the
// creature wandering, bubbles rising), stepped and traversed for drawing as the window loop
// does (without the SDL renderer below, whose copies are its own).
class SteadyHome : public HomeFixture {};

TEST_F(SteadyHome, TwelveFoodsStepAndDrawWithZeroMallocCalls) {
  const std::string built = TOLPI_ASSETS_DIR;
  if (std::filesystem::exists(built + "/home_bg_1-hd.png")) setSearchPaths({built});
  engine::Random::install(std::make_unique<engine::SeededRandom>(5));
  constexpr int kFoods = 12;
  UserDefaultManager::setLastFoodNumAndDate(kFoods);
  GameLayer* home = runHome();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->foods.size(), static_cast<std::size_t>(kFoods));
  engine::NullDrawContext draw;
  constexpr int kWarmUpSeconds = 30;  // every kind of drift, wander and bubble has happened
  constexpr int kMeasuredSeconds = 20;
  mallocCallsOver(kWarmUpSeconds * kStepsPerSecond, &draw, false);
  draw.resetCounts();
  std::vector<engine::Vec2> before;
  for (const auto& food : home->foods) before.push_back(food->getSpriteBatch()->getPosition());
  EXPECT_EQ(mallocCallsOver(kMeasuredSeconds * kStepsPerSecond, &draw), 0u);
  EXPECT_GT(draw.drawCalls(), 0u);
  // The screen was not still: foods drifted meanwhile.
  int moved = 0;
  for (std::size_t i = 0; i < home->foods.size(); ++i) {
    if (home->foods[i]->getSpriteBatch()->getPosition() != before[i]) ++moved;
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(home->foods.size(), static_cast<std::size_t>(kFoods));
}

}  // namespace
