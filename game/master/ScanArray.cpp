/*
 * Scans a table linearly, parsing the key of each row, so the first of several duplicates wins.
 */
#include "master/ScanArray.h"

#include "master/MasterFile.h"

const engine::Value* ScanArray::replaceDict(const engine::ValueArray& array, const char* key, int value) {
  for (const engine::Value& element : array) {
    if (MasterFile::intValue(element, key) == value) return &element;
  }
  return nullptr;
}
