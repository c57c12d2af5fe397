#pragma once
// The key-value settings store: typed values kept in one property-list file in the writable
// folder ("settings.plist"). Every change lands in memory and marks the file dirty; the file is
// replaced atomically, once, at the next flush of the saved files (engine/saved_file.h: the end of
// the step, the background, the exit) or by flush().
#include <cstdint>
#include <string>

#include "engine/saved_file.h"
#include "engine/value.h"

namespace engine {

class Settings final : public SavedStore {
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

  /// Writes the whole store atomically now when it holds changes the file lacks. False when the
  /// write failed (logged once per kind of failure; the changes stay pending for the next flush).
  bool flush();
  std::size_t savedFileCount() const override { return 1; }
  const SavedFile& savedFile(std::size_t) const override { return file_; }
  bool flushSavedFile(std::size_t) override { return flush(); }
  /// Writes what is pending, then drops what is in memory and reads the file again (tests; a
  /// changed writable folder).
  void reload();
  /// Full path of the file.
  std::string filePath() const;

 private:
  Settings();
  void changed() { file_.markDirty(filePath()); }

  ValueMap values_;
  SavedFile file_{"settings.plist"};
};

}  // namespace engine
