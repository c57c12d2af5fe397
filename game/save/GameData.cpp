/*
 * Keeps the save as eight dictionaries of text values, each tied to its own file. Construction
 * runs in a fixed order: missing or unreadable files get defaults, all are read into memory, and
 * impossible values are repaired. Afterwards the getters read memory only, while the setters
 * change memory and mark the file dirty for a later flush. Defaults that could not be written wait
 * in unsaved_, so the game can still run on them.
 */
#include "save/GameData.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/atomic_file.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/seams.h"
#include "master/MasterFile.h"
#include "save/GameValues.h"

namespace {

constexpr const char* kGameData = "game_data";
constexpr const char* kTolpiList = "tolpi_list_data";
constexpr const char* kDeathList = "death_list_data";
constexpr const char* kFoodSkill = "food_skill_data";
constexpr const char* kFoodStatus = "food_status_data";
constexpr const char* kEventSkill = "event_skill_data";
constexpr const char* kEventStatus = "event_status_data";
constexpr const char* kEventDeathCount = "event_death_count_data";

// Temporary files of unfinished writes older than this are removed at start; a younger one may
// belong to a write of another running instance.
constexpr int64_t kStaleTemporarySeconds = 3600;

// The format must hold exactly one %d: "death_id_%d" with 301 gives "death_id_301". A key of more
// than 63 characters would be cut short, and two ids could then share it.
std::string keyFor(const char* format, int id) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, id);
  return buffer;
}

}  // namespace

GameData* GameData::sharedInstance() {
  // The store is never deleted, so it can still be used while other statics are destroyed at exit.
  static GameData* instance = new GameData();
  return instance;
}

GameData::GameData()
    : saved_{{kGameData, &gameData_, engine::SavedFile(kGameData)},
             {kTolpiList, &tolpiListData_, engine::SavedFile(kTolpiList)},
             {kDeathList, &deathListData_, engine::SavedFile(kDeathList)},
             {kFoodSkill, &foodSkillData_, engine::SavedFile(kFoodSkill)},
             {kFoodStatus, &foodStatusData_, engine::SavedFile(kFoodStatus)},
             {kEventSkill, &eventSkillData_, engine::SavedFile(kEventSkill)},
             {kEventStatus, &eventStatusData_, engine::SavedFile(kEventStatus)},
             {kEventDeathCount, &eventDeathCountData_, engine::SavedFile(kEventDeathCount)}} {
  // A crash between creating a temporary file and renaming it leaves the temporary behind.
  engine::removeStaleTemporaries(engine::FileUtils::instance().writablePath(), kStaleTemporarySeconds);
  // initData has to come first: initGameData reads the files, or the unsaved defaults, that it
  // leaves behind.
  initData();
  initGameData();
}

std::string GameData::pathForName(const std::string& name) {
  return engine::FileUtils::instance().writablePath() + name;
}

// Two spellings occur in the files: the defaults write "true" and "false", the setters "1" and
// "0". Any other text that is not empty counts as true.
bool GameData::readBool(const engine::Value* value) {
  if (!value) return false;
  std::string text = value->asString();
  return !(text.empty() || text == "0" || text == "false");
}

int GameData::readInt(const engine::Value* value) {
  return value ? MasterFile::parseInt(value->asString()) : 0;
}

std::string GameData::keepAside(const std::string& path) {
  std::string base = path + ".corrupt-" + std::to_string(engine::Clock::get().now());
  std::string aside = base;
  std::error_code ec;
  // Two copies made in the same second would share a name, so the later ones get -2, -3 and so on,
  // with 99 as the last number tried.
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 100; ++n) aside = base + "-" + std::to_string(n);
  // The rename frees the original path for a new file. It also sets ec afresh, so an error left by
  // the exists check does not count as a failure here.
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    engine::logf(engine::LogLevel::Error, "save", "%s could not be kept aside (%s): replacing it", path.c_str(),
                 ec.message().c_str());
    // An empty result tells the caller that no copy exists; the damaged file is then overwritten,
    // because the game has to start with something.
    return std::string();
  }
  return aside;
}

bool GameData::needsDefaults(const std::string& name) {
  std::string path = pathForName(name);
  // Without a regular file there is nothing to keep aside, so the defaults are simply due.
  if (engine::FileUtils::instance().checkSavedFile(path) != engine::SavedFileState::Regular) return true;
  engine::PlistResult result = engine::readPlistFile(path);
  // Any readable dictionary is accepted, even an incomplete one; initGameData deals with missing
  // or impossible entries.
  if (result.ok() && result.value.isDict()) return false;
  std::string reason = result.ok() ? "root is not a dictionary" : result.error;
  std::string aside = keepAside(path);
  if (!aside.empty()) {
    engine::logf(engine::LogLevel::Warn, "save", "%s unreadable (%s): kept as %s, starting it afresh",
                 path.c_str(), reason.c_str(), aside.c_str());
  }
  return true;
}

void GameData::writeDefaults(const std::string& name, engine::ValueMap dict) {
  if (!engine::writePlistDict(dict, pathForName(name))) {
    engine::logf(engine::LogLevel::Error, "save", "defaults of %s could not be written; kept in memory",
                 name.c_str());
    // The dictionary is moved only after the write has failed, since the write still needs it.
    // getDataFromName falls back on this copy.
    unsaved_[name] = engine::Value(std::move(dict));
  }
}

void GameData::initData() {
  // Each step checks and fills only its own file, so one damaged file does not reset progress kept
  // in the others.
  setDefaultData();
  setDeathListDefault();
  setEventSkillDefalut();
  setTolpiListDefault();
  setEventStatusListDefault();
  setFoodSkillDefalut();
  setFoodStatusListDefault();
  setEventDeathCountListDefault();
}

void GameData::setDefaultData() {
  if (!needsDefaults(kGameData)) return;
  engine::ValueMap dict;
  // The keys come from the same rules that initGameData checks against, so a key added there gets
  // its default here and in older saves.
  for (const auto& rule : GameValues::statusRules()) dict[rule.key] = rule.defaultText;
  writeDefaults(kGameData, std::move(dict));
}

void GameData::setDeathListDefault() {
  if (!needsDefaults(kDeathList)) return;
  engine::ValueMap dict;
  for (const engine::Value& entry : MasterFile::loadArray("death_list")) {
    // Keys use the ids found in the list, so gaps in the numbering do no harm.
    dict[keyFor("death_id_%d", MasterFile::intValue(entry, "id"))] = "false";
  }
  writeDefaults(kDeathList, std::move(dict));
}

void GameData::setEventSkillDefalut() {
  if (!needsDefaults(kEventSkill)) return;
  // Events and foods are numbered from 1 to the table size instead of by their own ids. An id
  // beyond the size gets no key and reads as false or 0 until it is first set.
  int count = static_cast<int>(MasterFile::loadArray("events").size());
  engine::ValueMap dict;
  // Only id 1 starts unlocked, so a new player has one event to choose.
  for (int id = 1; id <= count; ++id) dict[keyFor("event_id_%d", id)] = id == 1 ? "true" : "false";
  writeDefaults(kEventSkill, std::move(dict));
}

void GameData::setTolpiListDefault() {
  if (!needsDefaults(kTolpiList)) return;
  engine::ValueMap dict;
  // Id 1 is set apart from the table, so the first rank counts as reached even when the list comes
  // back empty. The loop skips it, or its "false" would overwrite this.
  dict[keyFor("tolpi_id_%d", 1)] = "true";
  for (const engine::Value& entry : MasterFile::loadArray("tolpi_list")) {
    int id = MasterFile::intValue(entry, "id");
    if (id != 1) dict[keyFor("tolpi_id_%d", id)] = "false";
  }
  writeDefaults(kTolpiList, std::move(dict));
}

void GameData::setEventStatusListDefault() {
  if (!needsDefaults(kEventStatus)) return;
  int count = static_cast<int>(MasterFile::loadArray("events").size());
  engine::ValueMap dict;
  for (int id = 1; id <= count; ++id) dict[keyFor("event_id_%d", id)] = "false";
  writeDefaults(kEventStatus, std::move(dict));
}

void GameData::setFoodSkillDefalut() {
  if (!needsDefaults(kFoodSkill)) return;
  int count = static_cast<int>(MasterFile::loadArray("foods").size());
  engine::ValueMap dict;
  // As with the events, only the first food is unlocked at the start.
  for (int id = 1; id <= count; ++id) dict[keyFor("food_id_%d", id)] = id == 1 ? "true" : "false";
  writeDefaults(kFoodSkill, std::move(dict));
}

void GameData::setFoodStatusListDefault() {
  if (!needsDefaults(kFoodStatus)) return;
  int count = static_cast<int>(MasterFile::loadArray("foods").size());
  engine::ValueMap dict;
  // Unlike the unlock flags, the status flags start false for id 1 too.
  for (int id = 1; id <= count; ++id) dict[keyFor("food_id_%d", id)] = "false";
  writeDefaults(kFoodStatus, std::move(dict));
}

void GameData::setEventDeathCountListDefault() {
  if (!needsDefaults(kEventDeathCount)) return;
  int count = static_cast<int>(MasterFile::loadArray("events").size());
  engine::ValueMap dict;
  // Counts are stored as text like all other values, and readInt turns them back into numbers.
  for (int id = 1; id <= count; ++id) dict[keyFor("event_id_%d", id)] = "0";
  writeDefaults(kEventDeathCount, std::move(dict));
}

engine::ValueMap GameData::getDataFromName(std::string name) {
  // Pending changes are written first, so the file read next is not older than memory.
  flushDirty();
  std::string path = pathForName(name);
  // A file on disk takes precedence; the unsaved defaults serve only while there is none, and a
  // name known to neither gives an empty dictionary.
  if (engine::FileUtils::instance().fileExists(path)) return engine::readPlistDict(path);
  auto it = unsaved_.find(name);
  if (it != unsaved_.end()) return it->second.asDict();
  return {};
}

void GameData::initGameData() {
  gameData_ = getDataFromName(kGameData);
  eventSkillData_ = getDataFromName(kEventSkill);
  deathListData_ = getDataFromName(kDeathList);
  tolpiListData_ = getDataFromName(kTolpiList);
  foodSkillData_ = getDataFromName(kFoodSkill);
  foodStatusData_ = getDataFromName(kFoodStatus);
  eventStatusData_ = getDataFromName(kEventStatus);
  eventDeathCountData_ = getDataFromName(kEventDeathCount);

  // A "game_data" missing one of its own keys (written by an older build, or edited) gets that key's
  // first-run value rather than 0: a level, generation or food-count level of 0 is no state the game
  // can be in. The per-id flags need no such care: their absent keys read as false/0, which is what
  // their defaults are (the three "true" keys for id 1 are written on the first run).
  bool filled = false;
  // This pass must precede the range check, whose operator[] would otherwise insert an empty value
  // for a missing key.
  for (const auto& rule : GameValues::statusRules()) {
    if (gameData_.count(rule.key) == 0) {
      gameData_[rule.key] = rule.defaultText;
      filled = true;
      engine::logf(engine::LogLevel::Warn, "save", "game_data lacked \"%s\": set to %s", rule.key,
                   rule.defaultText);
    }
  }
  // A value the game cannot be in (a level beyond the rank table, a weight beyond what it can
  // add to) is treated like an unreadable one: the file is kept aside and the default is used.
  bool outOfRange = false;
  for (const auto& rule : GameValues::statusRules()) {
    engine::Value& stored = gameData_[rule.key];
    // A result that is set carries the reason for refusing the value; an accepted value yields
    // none and stays as it is.
    if (auto why = GameValues::checkStatusValue(rule.key, readInt(&stored))) {
      engine::logf(engine::LogLevel::Warn, "save", "game_data: \"%s\" is \"%s\", %s: reads %s", rule.key,
                   stored.asString().c_str(), why->c_str(), rule.defaultText);
      stored = rule.defaultText;
      outOfRange = true;
    }
  }
  // The old file is moved away before anything is written, so the refused values can still be
  // looked up. Filling in a missing key loses nothing and needs no copy.
  if (outOfRange) keepAsideBeforeRewrite(kGameData);
  // The repairs above change the dictionary directly, not through setValue, so the file has to be
  // marked dirty by hand.
  if (filled || outOfRange) savedDictOf(gameData_).file.markDirty(pathForName(kGameData));

  bool badCount = false;
  // The loop takes the values by reference, so a repair lands in the dictionary itself. Only the
  // bad count is reset; the other events keep theirs.
  for (auto& [key, stored] : eventDeathCountData_) {
    if (auto why = GameValues::checkEventDeathCount(readInt(&stored))) {
      engine::logf(engine::LogLevel::Warn, "save", "event_death_count_data: \"%s\" is \"%s\", %s: reads 0",
                   key.c_str(), stored.asString().c_str(), why->c_str());
      stored = "0";
      badCount = true;
    }
  }
  if (badCount) {
    keepAsideBeforeRewrite(kEventDeathCount);
    savedDictOf(eventDeathCountData_).file.markDirty(pathForName(kEventDeathCount));
  }
  // Defaults that could not be written are tried again at every flush until they are.
  for (SavedDict& saved : saved_) {
    if (unsaved_.count(saved.name) != 0) saved.file.markDirty(pathForName(saved.name));
  }
  // The repairs are written at once, as the defaults are: they are what the files hold from now on.
  flushDirty();
}

void GameData::keepAsideBeforeRewrite(const std::string& name) {
  std::string path = pathForName(name);
  // There may be no file when its defaults could not be written, and then there is nothing to
  // keep.
  if (!engine::FileUtils::instance().fileExists(path)) return;
  std::string aside = keepAside(path);
  if (!aside.empty()) engine::logf(engine::LogLevel::Warn, "save", "%s kept as %s", path.c_str(), aside.c_str());
}

bool GameData::getFlag(const engine::ValueMap& dict, const char* format, int id) {
  // The lookup uses find, so asking for an unknown id adds no entry that would end up in the file.
  auto it = dict.find(keyFor(format, id));
  return it == dict.end() ? false : readBool(&it->second);
}

GameData::SavedDict& GameData::savedDictOf(const engine::ValueMap& dict) {
  for (SavedDict& saved : saved_) {
    // Addresses are compared, not contents: pass the member dictionary itself, as a copy would
    // match no entry.
    if (saved.values == &dict) return saved;
  }
  return saved_.front();  // unreachable: every dictionary of the store is in the list
}

// Every change marks the file dirty, even one that stores the text already there: the file is
// then rewritten as it was when every change was written through.
void GameData::setValue(engine::ValueMap& dict, const std::string& key, const std::string& value) {
  // Memory changes at once, so a getter called right after sees the new value. Until the next
  // flush the file still holds the old one, and a crash before then loses the change.
  dict[key] = value;
  SavedDict& saved = savedDictOf(dict);
  saved.file.markDirty(pathForName(saved.name));
}

bool GameData::flushSavedFile(std::size_t i) {
  SavedDict& saved = saved_[i];
  // The text is built inside the callback from the live dictionary, so it holds every change made
  // up to that moment, not the state when the file was marked.
  return saved.file.flush([&saved] { return engine::writePlistString(engine::Value(*saved.values)); });
}

int GameData::writesOf(const std::string& name) const {
  for (const SavedDict& saved : saved_) {
    if (name == saved.name) return saved.file.writesDone();
  }
  // An unknown name gives 0, which callers cannot tell from a file not yet written.
  return 0;
}

int GameData::getStatusDataFromKey(std::string key) {
  auto it = gameData_.find(key);
  // A missing key reads as 0, the same as a stored "0", so a misspelt key goes unnoticed.
  return it == gameData_.end() ? 0 : readInt(&it->second);
}

void GameData::setStatusDataWithKey(std::string key, int value) {
  // Ranges are checked only at start: a value that GameValues refuses is stored here but replaced
  // by its default the next time the save is loaded, so callers must stay within the limits.
  setValue(gameData_, key, std::to_string(value));
}

bool GameData::getTolpiDataFromID(int id) { return getFlag(tolpiListData_, "tolpi_id_%d", id); }
void GameData::setTolpiDataWithID(int id, bool value) {
  setValue(tolpiListData_, keyFor("tolpi_id_%d", id), value ? "1" : "0");
}

bool GameData::getDeathDataFromID(int id) { return getFlag(deathListData_, "death_id_%d", id); }
void GameData::setDeathDataWithID(int id, bool value) {
  setValue(deathListData_, keyFor("death_id_%d", id), value ? "1" : "0");
}

bool GameData::getFoodIsUnlockFromID(int id) { return getFlag(foodSkillData_, "food_id_%d", id); }
void GameData::setFoodIsUnlockWithID(int id, bool value) {
  setValue(foodSkillData_, keyFor("food_id_%d", id), value ? "1" : "0");
}

bool GameData::getFoodStatusFromID(int id) { return getFlag(foodStatusData_, "food_id_%d", id); }
// Food unlocks and food status share the key format "food_id_%d" and differ only in the
// dictionary. The event dictionaries do the same, so passing the wrong one compiles and silently
// changes other data.
void GameData::setFoodStatusWithID(int id, bool value) {
  setValue(foodStatusData_, keyFor("food_id_%d", id), value ? "1" : "0");
}

bool GameData::getEventIsUnlockFromID(int id) { return getFlag(eventSkillData_, "event_id_%d", id); }
void GameData::setEventIsUnlockWithID(int id, bool value) {
  setValue(eventSkillData_, keyFor("event_id_%d", id), value ? "1" : "0");
}

bool GameData::getEventStatusFromID(int id) { return getFlag(eventStatusData_, "event_id_%d", id); }
void GameData::setEventStatusWithID(int id, bool value) {
  setValue(eventStatusData_, keyFor("event_id_%d", id), value ? "1" : "0");
}

int GameData::getEventDeathCountDataFromID(int id) {
  auto it = eventDeathCountData_.find(keyFor("event_id_%d", id));
  return it == eventDeathCountData_.end() ? 0 : readInt(&it->second);
}
void GameData::setEventDeathCountDataWithID(int id, int count) {
  // The count replaces the stored one and is not added to it, so a caller has to read, increase
  // and write back. At the next start a count refused by checkEventDeathCount becomes 0.
  setValue(eventDeathCountData_, keyFor("event_id_%d", id), std::to_string(count));
}
