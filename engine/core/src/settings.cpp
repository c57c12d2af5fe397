#include "engine/settings.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"

namespace engine {

Settings& Settings::instance() {
  static Settings settings;
  return settings;
}

Settings::Settings() { reload(); }

std::string Settings::filePath() const { return FileUtils::instance().writablePath() + "settings.plist"; }

bool Settings::getBool(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second.asBool();
}

int64_t Settings::getInt(const std::string& key, int64_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second.asInt();
}

double Settings::getFloat(const std::string& key, double defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second.asDouble();
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second.asString();
}

bool Settings::has(const std::string& key) const { return values_.count(key) != 0; }

// Every change marks the file dirty, even one that stores the value already there: the file is
// then rewritten as it was when every change was written through.
void Settings::setBool(const std::string& key, bool value) {
  values_[key] = Value(value);
  changed();
}
void Settings::setInt(const std::string& key, int64_t value) {
  values_[key] = Value(value);
  changed();
}
void Settings::setFloat(const std::string& key, double value) {
  values_[key] = Value(value);
  changed();
}
void Settings::setString(const std::string& key, const std::string& value) {
  values_[key] = Value(value);
  changed();
}
void Settings::remove(const std::string& key) {
  values_.erase(key);
  changed();
}

bool Settings::flush() {
  return file_.flush([this] { return writePlistString(Value(values_)); });
}

void Settings::reload() {
  flush();  // pending changes belong to the file they were made for
  values_.clear();
  const std::string path = filePath();
  FileUtils& files = FileUtils::instance();
  if (files.checkSavedFile(path) != SavedFileState::Regular) return;
  PlistResult r = readPlistFile(path);
  if (r.ok() && r.value.isDict()) {
    values_ = std::move(r.value.asDict());
    return;
  }
  // Starting from defaults is right, but the next flush must not destroy what was there.
  logMessage(LogLevel::Warn, "settings", r.ok() ? path + ": offset 0: root is not a dictionary" : r.error);
  files.setAside(path);
}

}  // namespace engine
