#pragma once
// The two counters with achievements of their own: fever starts and home-screen taps, saved in
// "game_data" ("fever_count", "tap_count") at every change.
#include "engine/ref.h"

class AchievementManager : public engine::Ref {
 public:
  /// The one manager; the first call loads both counters. Never destroyed.
  static AchievementManager* sharedInstance();

  /// One fever start; above 100 unlocks ACHIEVEMENT_FEVER_100 (without a signed-in test).
  void incrementFeverCount();
  /// One touch on the home screen; above 3000 unlocks ACHIEVEMENT_TAP_3000 (at every tap after).
  void incrementTapCount();

  int getFeverCount() const { return feverCount_; }
  int getTapCount() const { return tapCount_; }

 private:
  AchievementManager();
  int feverCount_ = 0;
  int tapCount_ = 0;
};
