#pragma once
// The key-value settings store: typed values kept in one property-list file in the writable
// folder ("settings.plist"). Every write lands in memory; flush() replaces the file atomically.
#include <cstdint>
#include <string>

#include "engine/value.h"

namespace engine {

class Settings {
 public:
  /// The store, loaded from the writable folder on first use.
  static Settings& instance();

  bool getBool(const std::string& key, bool defaultValue) const;
  /// 64-bit so that timestamps never wrap; stored as decimal text.
  int64_t getInt(const std::string& key, int64_t defaultValue) const;
  double getFloat(const std::string& key, double defaultValue) const;
  std::string getString(const std::string& key, const std::string& defaultValue) const;
  bool has(const std::string& key) const;

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int64_t value);
  void setFloat(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);
  void remove(const std::string& key);

  /// Writes the whole store atomically. False (logged) when the write failed.
  bool flush();
  /// Drops what is in memory and reads the file again (tests; a changed writable folder).
  void reload();
  /// Full path of the file.
  std::string filePath() const;

 private:
  Settings();
  ValueMap values_;
};

}  // namespace engine
