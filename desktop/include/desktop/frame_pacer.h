#pragma once
// Turns real time into fixed simulation steps of 1/60 s.
#include <cstdint>

namespace desktop {

/// Accumulates real seconds and hands out whole steps. After a long stall (a blocking message
/// box, a debugger, a slow frame) at most kMaxStepsPerFrame steps are run and the rest of the
/// backlog is dropped, so a slow machine never falls further and further behind.
class FramePacer {
 public:
  static constexpr int kMaxStepsPerFrame = 4;

  explicit FramePacer(double step = 1.0 / 60.0) : step_(step) {}
  /// Adds `realSeconds` (negative counts as 0) and returns the steps to run now.
  int advance(double realSeconds);
  /// Seconds until the next step is due (0 when one is due now).
  double untilNextStep() const;
  double step() const { return step_; }
  /// Real time accumulated and not yet stepped, seconds (always < one step after advance()).
  double backlog() const { return acc_; }

 private:
  double step_;
  double acc_ = 0;
};

}  // namespace desktop
