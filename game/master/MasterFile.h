#pragma once
// Reading the master files: arrays of dictionaries whose values are read as text and parsed where
// a number is wanted.
#include <string>

#include "engine/value.h"

class MasterFile {
 public:
  /// The root array of "master_data/" + baseName + ".plist" from the asset search paths; empty
  /// (logged) when the file is missing or unreadable. Numbers outside the ranges the game can use
  /// are replaced, with a warning (GameValues::checkMasterEntries).
  static engine::ValueArray loadArray(const std::string& baseName);
  /// The leading decimal integer of `text` (spaces, then an optional sign, then digits), clamped
  /// to 32 bits; 0 when there is none.
  static int parseInt(const std::string& text);
  /// The leading decimal number of `text` in single precision; 0 when there is none.
  static float parseFloat(const std::string& text);
  /// Text of `key` in a dictionary; "" when the key is missing or `dict` is not a dictionary.
  static std::string textValue(const engine::Value& dict, const char* key);
  /// `parseInt` of `textValue`.
  static int intValue(const engine::Value& dict, const char* key);
  /// Every two-character sequence backslash + 'n' replaced by a line feed.
  static std::string unescapeLineBreaks(const std::string& text);
};
