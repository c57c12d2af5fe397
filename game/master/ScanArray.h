#pragma once
// The lookup by id shared by the master tables.
#include "engine/value.h"

class ScanArray {
 public:
  /// The first dictionary of `array` whose value under `key`, parsed as a decimal integer, equals
  /// `value` (a missing key reads as 0); null when none does. Points into `array`.
  static const engine::Value* replaceDict(const engine::ValueArray& array, const char* key, int value);
};
