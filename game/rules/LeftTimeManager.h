#pragma once
// The adventure-point clock: one point back per full hour below 3 points, also while the app is
// closed. The clock is the settings key "last_date" (start of the current recovery hour, seconds
// since the epoch; 0 = stopped because the points are full).
#include <string>

#include "engine/node.h"

class LeftTimeManager : public engine::Node {
 public:
  static constexpr int kMaxPoint = 3;
  static constexpr int64_t kRecoverySeconds = 3600;

  /// A new, autoreleased clock node; add it to a running scene and call startTimer().
  static LeftTimeManager* create();
  /// Schedules checkCount every 1.0 s on this node.
  void startTimer();

  /// Pays the points regained since the clock started (posting "NotifLeftTimeIncre" per point),
  /// moves the clock on by an hour per point, saves the points when they changed (the files are
  /// written at the next flush of the saved files).
  static void checkLeftTimeAndGetEventPoint();
  /// Starts the clock when it is stopped ("last_date" = now).
  static void setLeftTimeNow();
  /// The countdown to the next point, "%02d:%02d"; "00:00" when the points are full or an hour
  /// has passed.
  static std::string getLeftTime();
  /// The per-second step: brings the points up to date, then posts "NotifLeftTime" {"time"} below
  /// 3 points or "NotifLeftTimeMax" at 3.
  void checkCount(float dt);

 private:
  // "%02d:%02d" of the seconds left in the current hour (60 minutes show as 00).
  static std::string countdownText();
};
