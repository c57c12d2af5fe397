/*
 * Serves the rank table by rank id. The integer getters go through intOf, which logs an unknown
 * rank and returns 0, while the rank name is read directly and comes back empty without a log
 * entry. Rows are found by their "id" value, so their order in the file does not matter.
 */
#include "master/TolpiList.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"

TolpiList* TolpiList::getInstance() {
  static TolpiList* instance = new TolpiList();
  return instance;
}

TolpiList::TolpiList() : array_(MasterFile::loadArray("tolpi_list")) {}

// The pointer refers into array_, which is not changed after construction; altering it later would
// invalidate pointers already handed out.
const engine::Value* TolpiList::getDicFromId(int id) { return ScanArray::replaceDict(array_, "id", id); }

// Only a missing rank is logged. A rank that exists but lacks `key` reads 0 silently.
int TolpiList::intOf(int level, const char* key) {
  const engine::Value* dict = getDicFromId(level);
  if (!dict) {
    engine::logf(engine::LogLevel::Warn, "master", "rank %d not in tolpi_list: \"%s\" reads 0", level, key);
    return 0;
  }
  return MasterFile::intValue(*dict, key);
}

int TolpiList::getLevelupRewardFromLevel(int level, bool first) {
  return intOf(level, first ? "levelup_mp_first" : "levelup_mp_after");
}

int TolpiList::getDeathRewardFromLevel(int level) { return intOf(level, "death_mp"); }

std::string TolpiList::getRankNameFromLevel(int level) {
  const engine::Value* dict = getDicFromId(level);
  return dict ? MasterFile::textValue(*dict, "rank_name") : std::string();
}

// An unknown rank reads 0 and therefore answers false.
bool TolpiList::needShowSelectDialogByID(int id) { return intOf(id, "alternate") == 1; }

int TolpiList::getDeathAtFromLevel(int level) { return intOf(level, "death_at"); }

int TolpiList::getRequireWeightFromLevel(int level) { return intOf(level, "require_weight"); }

int TolpiList::getTolpiCount() { return static_cast<int>(array_.size()); }

// The highest id can differ from the row count: ids 1, 5 and 3 give 5, while getTolpiCount gives
// 3.
int TolpiList::getMaxLevelTolpiID() {
  if (array_.empty()) return 0;
  // Starting from the smallest int lets any id replace it; the empty table has to return earlier,
  // or this value would leak out.
  int highest = std::numeric_limits<int>::min();
  for (const engine::Value& entry : array_) highest = std::max(highest, MasterFile::intValue(entry, "id"));
  return highest;
}
