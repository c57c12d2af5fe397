/*
 * Feeds frame times to the pacer and checks how many fixed steps each one releases and how much
 * time stays over for the next.
 */
#include "desktop/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacer, AccumulatesRealTimeIntoWholeSteps) {
  desktop::FramePacer pacer(0.25);  // exact in binary, so the sums below are exact
  const struct {
    double add;
    int steps;
    double backlog;
  } seq[] = {
      {0.1, 0, 0.1}, {0.1, 0, 0.2},  {0.1, 1, 0.05}, {0.5, 2, 0.05},
      {0.2, 1, 0.0}, {-1.0, 0, 0.0}, {0.0, 0, 0.0},
  };
  // In the third row 0.3 s has gathered, so one step of 0.25 runs and 0.05 stays; adding 0.5 then
  // releases two. A negative time counts as none.
  for (const auto& s : seq) {
    EXPECT_EQ(pacer.advance(s.add), s.steps) << s.add;
    EXPECT_NEAR(pacer.backlog(), s.backlog, 1e-12) << s.add;
  }
}

TEST(FramePacer, ALongStallRunsAFewStepsAndDropsTheRest) {
  desktop::FramePacer pacer;
  EXPECT_EQ(pacer.advance(10.0), desktop::FramePacer::kMaxStepsPerFrame);
  EXPECT_EQ(pacer.backlog(), 0);
  // Afterwards the pace is normal again, with no catching up.
  EXPECT_EQ(pacer.advance(1.0 / 60 + 1e-9), 1);
  EXPECT_EQ(pacer.advance(0.001), 0);
}

TEST(FramePacer, TellsHowLongToTheNextStep) {
  desktop::FramePacer pacer(0.25);
  EXPECT_DOUBLE_EQ(pacer.untilNextStep(), 0.25);
  pacer.advance(0.125);
  EXPECT_DOUBLE_EQ(pacer.untilNextStep(), 0.125);
}

}  // namespace
