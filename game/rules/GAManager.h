#pragma once
// The three analytics events of the creature rules.

class GAManager {
 public:
  /// "level_up", action and label the level as "%d", value 1 (a rank reached for the first time).
  static void trackLevelUpEvent(int level);
  /// "death_unlock", action and label the death id as "%d", value 1 (a cause discovered).
  static void trackDeathUnlockEvent(int deathId);
  /// "death_count" for category, action and label, value 1 (every death).
  static void trackDeathCount();
};
