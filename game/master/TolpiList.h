#pragma once
// The rank table ("master_data/tolpi_list.plist"), loaded once. Ranks a lookup does not find read
// as 0 and "" (the table is expected to hold every rank asked for).
#include <string>

#include "engine/ref.h"
#include "engine/value.h"

class TolpiList : public engine::Ref {
 public:
  /// The one table, loaded on the first call. Never destroyed.
  static TolpiList* getInstance();

  /// The rank's dictionary; null when no entry has that id. Valid for the life of the process.
  const engine::Value* getDicFromId(int id);
  /// "levelup_mp_first" when `first`, else "levelup_mp_after".
  int getLevelupRewardFromLevel(int level, bool first);
  /// "death_mp".
  int getDeathRewardFromLevel(int level);
  /// "rank_name".
  std::string getRankNameFromLevel(int level);
  /// "alternate" equals 1.
  bool needShowSelectDialogByID(int id);
  /// "death_at" (0 = the rank does not end in old age).
  int getDeathAtFromLevel(int level);
  /// "require_weight", hundredths of a kilogram.
  int getRequireWeightFromLevel(int level);
  /// Number of entries.
  int getTolpiCount();
  /// The largest "id" (0 for an empty table).
  int getMaxLevelTolpiID();

 private:
  TolpiList();
  int intOf(int level, const char* key);
  engine::ValueArray array_;
};
