/*
 * Looks up configured identifiers by name; an index is a position in the name table, so reordering
 * it changes the achievements callers unlock, and the bound 5 must match its length.
 */
#include "rules/PlayGameServicesMaster.h"

#include "host/AppConfig.h"

std::string PlayGameServicesMaster::getUnlockid(int index) {
  static constexpr const char* kNames[] = {"ACHIEVEMENT_DEATH_50_COUNT", "ACHIEVEMENT_DEATH_99PER",
                                           "ACHIEVEMENT_DEATH_200MG", "ACHIEVEMENT_FEVER_100",
                                           "ACHIEVEMENT_TAP_3000"};
  if (index < 0 || index >= 5) return "";
  return AppConfig::get().achievementId(kNames[index]);
}

std::string PlayGameServicesMaster::getleaderboardId() { return AppConfig::get().leaderboardId(); }
