/*
 * Finds the weight multiplier for a number of discovered causes. The "id" in this table is that
 * number, not the id of a cause. getBonus takes the current count from DeathList at each call, so
 * the result follows the saved game while the table itself is loaded once.
 */
#include "master/DeathBonusList.h"

#include "engine/log.h"
#include "master/DeathList.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"

DeathBonusList* DeathBonusList::sharedInstance() {
  static DeathBonusList* instance = new DeathBonusList();
  return instance;
}

DeathBonusList::DeathBonusList() : array_(MasterFile::loadArray("death_bonus")) {}

const engine::Value* DeathBonusList::getDicFromID(int id) { return ScanArray::replaceDict(array_, "id", id); }

float DeathBonusList::getBonusWithCount(int count) {
  if (const engine::Value* dict = getDicFromID(count))
    return MasterFile::parseFloat(MasterFile::textValue(*dict, "bonus"));
  const engine::Value* best = nullptr;
  int bestId = 0;
  for (const engine::Value& entry : array_) {
    int id = MasterFile::intValue(entry, "id");
    // With ids 0, 10 and 20, a count of 15 settles on 10; the entries need not be sorted. Testing
    // for no best yet lets an id of 0 be taken, which would not beat the starting bestId of 0.
    if (id < count && (!best || id > bestId)) {
      best = &entry;
      bestId = id;
    }
  }
  engine::logf(engine::LogLevel::Warn, "master", "death_bonus has no entry %d: using %s", count,
               best ? ("entry " + std::to_string(bestId)).c_str() : "1.0");
  return best ? MasterFile::parseFloat(MasterFile::textValue(*best, "bonus")) : 1.0f;
}

float DeathBonusList::getBonus() {
  return getBonusWithCount(DeathList::sharedInstance()->getDeathUnlockCount());
}
