/*
 * Swaps the process-wide clock and random source for controllable ones and checks that get()
 * returns the installed object from then on. install() takes ownership, and installing nullptr
 * brings the system source back, which each test does so that no fake stays behind.
 */
#include "engine/seams.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

TEST(Seams, ClockIsReplaceableAndRestorable) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  EXPECT_GE(engine::Clock::get().now(), before);
  auto manual = std::make_unique<engine::ManualClock>(1000);
  // Taken before the move so the test can still drive the clock; it is valid only until the next
  // install.
  engine::ManualClock* clock = manual.get();
  engine::Clock::install(std::move(manual));
  EXPECT_EQ(engine::Clock::get().now(), 1000);
  clock->advance(3600);
  EXPECT_EQ(engine::Clock::get().now(), 4600);
  clock->set(4102444800LL);
  EXPECT_EQ(engine::Clock::get().now(), 4102444800LL);
  engine::Clock::install(nullptr);
  EXPECT_GE(engine::Clock::get().now(), before);
}

TEST(Seams, RandomSourcesAreReplaceable) {
  auto scripted = std::make_unique<engine::ScriptedRandom>(9);
  scripted->push(1);
  scripted->push(4294967295u);
  engine::Random::install(std::move(scripted));
  EXPECT_EQ(engine::Random::get().next(), 1u);
  EXPECT_EQ(engine::Random::get().next(), 4294967295u);
  // Both queued values are used up, so the constructor's fallback of 9 is returned.
  EXPECT_EQ(engine::Random::get().next(), 9u);

  engine::SeededRandom a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());

  engine::Random::install(nullptr);
  // Two system sources are seeded independently (equal first draws 8 times in a row would
  // mean a fixed seed).
  int equal = 0;
  for (int i = 0; i < 8; ++i) equal += engine::SystemRandom().next() == engine::SystemRandom().next();
  EXPECT_LT(equal, 8);
  std::set<uint32_t> draws;
  for (int i = 0; i < 64; ++i) draws.insert(engine::Random::get().next());
  // Allows for a few chance repeats among 64 draws.
  EXPECT_GT(draws.size(), 60u);
}
