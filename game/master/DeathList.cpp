/*
 * Holds the catalogue of death causes and measures how much of it is discovered. The entries are
 * loaded once, but the discovered flags are read from GameData at each call, so count and share
 * need no refresh. Lookups return pointers into the list's own array, which callers must not free.
 */
#include "master/DeathList.h"

#include "engine/log.h"
#include "master/MasterFile.h"
#include "save/GameData.h"

DeathList* DeathList::sharedInstance() {
  static DeathList* instance = new DeathList();
  return instance;
}

DeathList::DeathList() : array_(MasterFile::loadArray("death_list")) {}

int DeathList::getCount() { return static_cast<int>(array_.size()); }

const engine::Value* DeathList::getDicFromIndex(int index) {
  if (index < 0 || index >= getCount()) return nullptr;
  return &array_[index];
}

const engine::Value* DeathList::getDicFromID(int id) {
  engine::logf(engine::LogLevel::Debug, "master", "death list array length %d", getCount());
  for (const engine::Value& entry : array_) {
    std::string text = MasterFile::textValue(entry, "id");
    engine::logf(engine::LogLevel::Debug, "master", "pathName[%s][%s]  id [%d ]", "id", text.c_str(), id);
    if (MasterFile::parseInt(text) == id) return &entry;
  }
  return nullptr;
}

int DeathList::getDeathUnlockCount() {
  GameData* data = GameData::sharedInstance();
  int count = 0;
  // Walks the catalogue rather than the save, so a saved cause that the catalogue lacks is not
  // counted and the share cannot exceed 1.
  for (const engine::Value& entry : array_) {
    if (data->getDeathDataFromID(MasterFile::intValue(entry, "id"))) ++count;
  }
  return count;
}

float DeathList::getDeathUnlockPercent() {
  int total = getCount();
  if (total == 0) return 0.0f;
  // Converted before dividing, since integer division would give 0 until the last cause is found:
  // 25 of 100 gives 0.25.
  return static_cast<float>(getDeathUnlockCount()) / static_cast<float>(total);
}
