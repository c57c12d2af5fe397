#pragma once
// The death catalogue ("master_data/death_list.plist"): every cause, in the collection's order.
#include "engine/node.h"
#include "engine/value.h"

class DeathList : public engine::Node {
 public:
  /// The one catalogue, loaded on first use. Never destroyed.
  static DeathList* sharedInstance();

  /// Number of causes.
  int getCount();
  /// The entry at array position `index` (0-based); null outside the array.
  const engine::Value* getDicFromIndex(int index);
  /// The first entry whose "id" equals `id`; null when none does.
  const engine::Value* getDicFromID(int id);
  /// Number of catalogue entries whose cause is discovered (each entry counted once).
  int getDeathUnlockCount();
  /// getDeathUnlockCount() / getCount(), 0 to 1 (0 for an empty catalogue).
  float getDeathUnlockPercent();

 private:
  DeathList();
  engine::ValueArray array_;
};
