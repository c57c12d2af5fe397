#pragma once
// The death-bonus table ("master_data/death_bonus.plist"): the weight multiplier for each number of
// discovered causes.
#include "engine/ref.h"
#include "engine/value.h"

class DeathBonusList : public engine::Ref {
 public:
  /// The one table, loaded on first use. Never destroyed.
  static DeathBonusList* sharedInstance();

  /// The first entry whose "id" equals `id`; null when none does.
  const engine::Value* getDicFromID(int id);
  /// "bonus" of the entry for `count` causes. A count the table lacks takes the entry with the
  /// largest id below it (the table's last step), or 1.0 when there is none.
  float getBonusWithCount(int count);
  /// The multiplier in force now: getBonusWithCount(DeathList::getDeathUnlockCount()).
  float getBonus();

 private:
  DeathBonusList();
  engine::ValueArray array_;
};
