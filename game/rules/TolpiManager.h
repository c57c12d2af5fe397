#pragma once
// The live status of the current creature, loaded once from "game_data". The plain setters change
// memory only; the save operations and the compound changes write "game_data".
#include <string>

#include "engine/ref.h"
#include "engine/sprite.h"
#include "rules/RankEnd.h"

class TolpiManager : public engine::Ref {
 public:
  /// The one status, loaded on the first call. Never destroyed.
  static TolpiManager* getInstance();

  /// Current rank id.
  int getLevel() const { return level_; }
  void setLevel(int v) { level_ = v; }
  /// Current weight, hundredths of a kilogram.
  int getWeight() const { return weight_; }
  void setWeight(int v) { weight_ = v; }
  /// Weight still to be paid onto the creature, hundredths of a kilogram.
  int getBounusWeight() const { return bonusWeight_; }
  void setBounusWeight(int v) { bonusWeight_ = v; }
  /// Heaviest weight ever reached.
  int getMaxWeight() const { return maxWeight_; }
  void setMaxWeight(int v) { maxWeight_ = v; }
  /// MP balance.
  int getMp() const { return mp_; }
  void setMp(int v) { mp_ = v; }
  /// Adventure points, 0 to 3.
  int getEventPoint() const { return eventPoint_; }
  void setEventPoint(int v) { eventPoint_ = v; }
  /// Generation number, 1 for the first creature.
  int getGeneration() const { return generation_; }
  void setGeneration(int v) { generation_ = v; }
  /// Row id of the food-count table.
  int getFoodNumLevel() const { return foodNumLevel_; }
  void setFoodNumLevel(int v) { foodNumLevel_ = v; }
  /// MP paid by the most recent rank-up (not saved).
  int getRewardMPStash() const { return rewardMPStash_; }
  void setRewardMPStash(int v) { rewardMPStash_ = v; }

  int currentLevel() const { return level_; }
  int currentWeight() const { return weight_; }
  int currentMP() const { return mp_; }
  int currentRewardMPStash() const { return rewardMPStash_; }

  /// Reads the fields from "game_data" (done by getInstance on the first call).
  void initTolpiStatus();

  /// Each writes one field to its "game_data" key.
  void saveLevel();
  void saveWeight();
  void saveBonus();
  void saveMaxWeight();
  void saveMp();
  void saveEventPoint();
  void saveFoodNumlevel();
  /// Forwards to GameData::setStatusDataWithKey.
  void setGameDataStatusDataWithKey(std::string key, int value);

  /// MP += delta (may be negative), saved.
  void changeMP(int delta);
  /// One adventure point spent (saved); starts the recovery clock when it is stopped.
  void reduceEventPoint();
  /// Generation += 1 (saved); above 50 and signed in, the 50-deaths achievement. The new generation.
  int increaseGeneration();
  /// Rank 1, weight 10, bonus 0, saved in that order.
  void resetTolpiStatus();
  /// Rank += 1 (saved) and its unlock and reward; the new rank.
  int levelUp();
  /// Rank = level (saved) and its unlock and reward; the rank.
  int levelUpWithLevel(int level);
  /// First visit of the rank: "max_level", "level_up" event; the rank's MP reward paid and stashed.
  void checkLevelUnlock();
  /// A new heaviest weight is saved and, when signed in, posted in tenths of a kilogram.
  void checkAndSetMaxWeight();

  /// "require_weight" of a rank.
  int getReqWeightWithLevel(int level);
  /// Where the current rank ends: its "death_at" when not 0, else the next rank's "require_weight".
  int getReqWeight();
  /// getReqWeight() - weight.
  int getLeftWeght();
  /// Progress through the rank, (w - r) / (e - r), not clamped (0 when the rank has no span).
  float getReqWeightPercentage();
  /// 0.8 x progress, at most 0.8.
  float getCurrentScale();
  /// The level is the largest id of the rank table.
  bool isMaxLevel();
  /// The rank ends in death of old age.
  bool isLifeSpanDeath();
  /// The rank ends in the life choice.
  bool needShowSelectDialog();
  /// What the weight gained so far means for the current rank (rankEndWith over the four
  /// answers above); the status bar acts on it after every gain.
  RankEnd getRankEnd();
  /// Percent of ranks ever reached, as decimal text without the sign ("37").
  std::string getLevelCompletePercentage();

  /// "%d.%d" of weight / 100 and (weight / 10) mod 10: 1239 gives "12.3".
  std::string getWeightStringWithWeight(int weight);
  std::string getWeightString();
  std::string getMaxWeightString();

  /// A new, autoreleased sprite of the dead creature, "img_dead_<rank at the last death>-hd.png";
  /// null (logged) when the picture is missing.
  static engine::Sprite* getDeathtolpi();

  /// The most foods on screen at the current food-count level (the table's "num").
  int currentFoodNum();
  /// Foods grown back while the home screen was away: min(elapsed / (100 / max), room), never
  /// below 0.
  int getCurrentFoodNum();

 private:
  TolpiManager() = default;
  int level_ = 0;
  int weight_ = 0;
  int bonusWeight_ = 0;
  int maxWeight_ = 0;
  int mp_ = 0;
  int eventPoint_ = 0;
  int generation_ = 0;
  int foodNumLevel_ = 0;
  int rewardMPStash_ = 0;
};
