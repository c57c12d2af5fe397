#include "desktop/frame_pacer.h"

#include <algorithm>

namespace desktop {

int FramePacer::advance(double realSeconds) {
  acc_ += std::max(0.0, realSeconds);
  int steps = 0;
  while (acc_ >= step_ && steps < kMaxStepsPerFrame) {
    acc_ -= step_;
    ++steps;
  }
  if (acc_ >= step_) acc_ = 0;  // the backlog is dropped, not carried into the next frame
  return steps;
}

double FramePacer::untilNextStep() const { return std::max(0.0, step_ - acc_); }

}  // namespace desktop
