#pragma once
// The game service's identifiers, from the configuration file (host/AppConfig.h).
#include <string>

class PlayGameServicesMaster {
 public:
  /// Identifier of achievement `index`: 0 ACHIEVEMENT_DEATH_50_COUNT, 1 ACHIEVEMENT_DEATH_99PER,
  /// 2 ACHIEVEMENT_DEATH_200MG, 3 ACHIEVEMENT_FEVER_100, 4 ACHIEVEMENT_TAP_3000; "" for any other.
  static std::string getUnlockid(int index);
  /// Identifier of the leaderboard of heaviest weights.
  static std::string getleaderboardId();
};
