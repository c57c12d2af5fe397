#pragma once
// The saved game: eight string-valued dictionaries, each mirrored in a property-list file of its
// own in the writable folder (the folder's path followed by the dictionary's name). A setter
// changes memory and marks its file dirty; each dirty file is rewritten once, atomically, when
// the saved files are flushed (engine/saved_file.h: the end of the step, the background, the
// exit), in the order of the list below (game_data first).
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/saved_file.h"
#include "engine/value.h"

class GameData : public engine::Ref, public engine::SavedStore {
 public:
  /// The one store; the first call writes the missing files with their defaults and loads all
  /// eight. Never destroyed.
  static GameData* sharedInstance();

  /// Integer of a "game_data" key (0 when absent or not a number).
  int getStatusDataFromKey(std::string key);
  /// Stores "%d" of `value` under a "game_data" key ("game_data" is rewritten at the next flush).
  void setStatusDataWithKey(std::string key, int value);

  /// Rank `id` reached at least once ("tolpi_list_data", "tolpi_id_%d").
  bool getTolpiDataFromID(int id);
  void setTolpiDataWithID(int id, bool value);
  /// Death cause `id` discovered ("death_list_data", "death_id_%d").
  bool getDeathDataFromID(int id);
  void setDeathDataWithID(int id, bool value);
  /// Foods of level `id` unlocked ("food_skill_data", "food_id_%d").
  bool getFoodIsUnlockFromID(int id);
  void setFoodIsUnlockWithID(int id, bool value);
  /// Food `id` has killed once, so its lowered chance applies ("food_status_data", "food_id_%d").
  bool getFoodStatusFromID(int id);
  void setFoodStatusWithID(int id, bool value);
  /// Adventure `id` unlocked ("event_skill_data", "event_id_%d").
  bool getEventIsUnlockFromID(int id);
  void setEventIsUnlockWithID(int id, bool value);
  /// Adventure `id` set off on at least once ("event_status_data", "event_id_%d").
  bool getEventStatusFromID(int id);
  void setEventStatusWithID(int id, bool value);
  /// Deaths on adventure `id`, 0 to 3 ("event_death_count_data", "event_id_%d").
  int getEventDeathCountDataFromID(int id);
  void setEventDeathCountDataWithID(int id, int count);

  /// Loads the eight dictionaries from their files (done by the constructor).
  void initGameData();
  /// Writes the first-run defaults of every file that is missing (done by the constructor).
  void initData();
  /// The dictionary read from the file `name` in the writable folder (pending changes are
  /// written first); empty when it is absent.
  engine::ValueMap getDataFromName(std::string name);

  std::size_t savedFileCount() const override { return saved_.size(); }
  const engine::SavedFile& savedFile(std::size_t i) const override { return saved_[i].file; }
  bool flushSavedFile(std::size_t i) override;
  /// Atomic rewrites of the file `name` since start (tests count the writes per step with it).
  int writesOf(const std::string& name) const;

  /// The first-run default writers; each does nothing when its file exists.
  void setDefaultData();
  void setDeathListDefault();
  void setEventSkillDefalut();
  void setTolpiListDefault();
  void setEventStatusListDefault();
  void setFoodSkillDefalut();
  void setFoodStatusListDefault();
  void setEventDeathCountListDefault();

  /// Full path of the file of dictionary `name`.
  static std::string pathForName(const std::string& name);
  /// Reads a stored text as a boolean: false for "", "0" and "false", true otherwise.
  static bool readBool(const engine::Value* value);
  /// Reads a stored text as an integer: its leading decimal number, 0 when empty.
  static int readInt(const engine::Value* value);

 private:
  GameData();
  // A file that exists but does not parse as a dictionary is moved aside (name + ".corrupt-<time>")
  // so the defaults can take its place; true when the file is (now) absent.
  bool needsDefaults(const std::string& name);
  // Renames the file at `path` to path + ".corrupt-<time>"; the new name, or "" (logged).
  static std::string keepAside(const std::string& path);
  // Keeps the file of `name` aside before it is rewritten without its out-of-range values.
  static void keepAsideBeforeRewrite(const std::string& name);
  void writeDefaults(const std::string& name, engine::ValueMap dict);
  static bool getFlag(const engine::ValueMap& dict, const char* format, int id);
  void setValue(engine::ValueMap& dict, const std::string& key, const std::string& value);

  // One of the eight dictionaries with its file.
  struct SavedDict {
    const char* name;
    engine::ValueMap* values;
    engine::SavedFile file;
  };
  SavedDict& savedDictOf(const engine::ValueMap& dict);

  engine::ValueMap gameData_;
  engine::ValueMap tolpiListData_;
  engine::ValueMap deathListData_;
  engine::ValueMap foodSkillData_;
  engine::ValueMap foodStatusData_;
  engine::ValueMap eventSkillData_;
  engine::ValueMap eventStatusData_;
  engine::ValueMap eventDeathCountData_;
  // Defaults whose file could not be written: used in memory so the first run still plays.
  engine::ValueMap unsaved_;
  // The eight in the order they are flushed.
  std::vector<SavedDict> saved_;
};
