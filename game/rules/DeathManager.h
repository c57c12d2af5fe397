#pragma once
// Every death goes through updateStatusData: it records the death for the result screens, lowers
// the cause's chance, pays the death MP, marks the cause discovered, sends the signals and starts
// the next generation. Death ids: 1-100 adventures, 101-200 foods, 201 tapping, 202 screenshot
// flash, 203 shaking, 204 darkness, 301 old age.
#include <string>

#include "engine/node.h"

class DeathManager : public engine::Node {
 public:
  /// The one manager (never added to a scene, never destroyed).
  static DeathManager* sharedInstance();

  /// Records a death of cause `deathId` and starts the next generation (all saved).
  void updateStatusData(int deathId);
  /// Fills the death record from the state before the death.
  void setDeathInfoWithDeathID(int deathId);
  /// Lowers the chance of the cause (a food's lowered chance, an adventure's next count), then
  /// refreshes the food and adventure lists.
  void deathLevelUp(int deathId);
  /// Pays the "death_mp" of the current rank and marks the rank reached.
  static void increaseMP();
  /// A food death (101 to 198) whose lowered chance was in force unlocks ACHIEVEMENT_DEATH_99PER
  /// when signed in.
  void unlockAchievement99per(int deathId);
  /// Survival-chance text of a death chance in per mille (as NumberUtil::getLivePercentage).
  std::string getDeathPerFromDeathFreq(int freq);

  /// Whether death 201, 202, 203 or 204 has been discovered (the hazard no longer kills).
  static bool didDeathByTapping();
  static bool didDeathByFlash();
  static bool didDeathByShake();
  static bool didDeathByDarkness();

  // The death record of the most recent death (empty until the first death of the process).
  /// Rank id at death.
  int deathLevel = 0;
  /// Weight at death, hundredths of a kilogram.
  int deathWeight = 0;
  /// The weight as text ("12.3").
  std::string deathWeightString;
  /// "rank_name" of the rank at death.
  std::string deathRankName;
  /// "name" of the cause.
  std::string deathName;
  /// "death_mp" of the rank at death.
  int deathMP = 0;
  /// The result shows the survival-chance change.
  bool hasSurviveChange = false;
  /// Survival chance of the cause before this death, percent text without the sign.
  std::string beforePer;
  /// Survival chance from now on, same form.
  std::string afterPer;
  /// Weight bonus in force before this cause is counted, percent above 100 (set for new causes).
  int bonusPer = 0;
  /// Weight bonus once this cause is counted (set for new causes).
  int nextBonusPer = 0;
  /// This death discovered its cause.
  bool isNewDeath = false;

 private:
  DeathManager() = default;
};
