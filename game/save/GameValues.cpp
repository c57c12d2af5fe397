/*
 * Holds the limits for saved, settings and master numbers as tables, and applies each table in its
 * own way. A saved status value is only judged: the caller gets a reason text or nullopt and
 * decides what to do. A bad settings key is removed from the store, and a bad master number is
 * rewritten in place inside the entries passed in. The arithmetic helpers clamp to the same
 * limits, so a computed weight, MP or counter passes the plain range check when it is read back.
 */
#include "save/GameValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "master/MasterFile.h"
#include "master/PowerUpFoodNumList.h"
#include "master/TolpiList.h"

namespace GameValues {
namespace {

// Takes 64 bits so that the caller's sum is still exact when it is compared; the narrowing is
// lossless because lo and hi are ints. Requires lo <= hi, as std::clamp does.
int clampTo(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

std::string outside(int64_t lo, int64_t hi) {
  return "outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

// What a "game_data" value must be.
enum class Domain { Range, RankId, FoodNumLevel };
// min and max are tested for every domain; RankId and FoodNumLevel add a table lookup after that,
// so the plain range is what remains while their table is empty.
struct StatusRange {
  const char* key;
  Domain domain;
  int min;
  int max;
};
// A key missing here is accepted with any value, so a key added to statusRules() needs a row here
// too.
constexpr StatusRange kStatusRanges[] = {
    {"current_weight", Domain::Range, 0, kMaxWeight},
    {"max_weight", Domain::Range, 0, kMaxWeight},
    {"current_mp", Domain::Range, -kMaxMp, kMaxMp},
    {"current_level", Domain::RankId, 1, kMaxId},
    {"current_generation", Domain::Range, 1, kMaxCount},
    {"current_event_point", Domain::Range, 0, kMaxEventPoint},
    {"food_num_level", Domain::FoodNumLevel, 1, kMaxId},
    {"bonus_num", Domain::Range, 0, kMaxWeight},
    {"max_level", Domain::RankId, 1, kMaxId},
    {"tap_count", Domain::Range, 0, kMaxCount},
    {"fever_count", Domain::Range, 0, kMaxCount},
};

// Numeric keys of the settings store; `also` is one more value that is allowed (a marker).
struct SettingRange {
  const char* key;
  int64_t min;
  int64_t max;
  // Compared for equality, apart from min..max, so a marker can lie far outside the range without
  // widening it.
  std::optional<int64_t> also;
};
// UserDefaultManager writes this number to "latest_death" each time the id is taken. It lies
// outside 1..301, so without it in `also` an ordinary store would be set aside at the next start.
constexpr int kNoDeathMarker = 99999;
// A "latest_death" above this is dropped at the next start, so it has to grow with the highest
// death id in use.
constexpr int kHighestDeathId = 301;
const SettingRange kSettingRanges[] = {
    {"latest_death", 1, kHighestDeathId, kNoDeathMarker},
    {"last_food_num", 0, kMaxFoodNum, std::nullopt},
    {"last_food_time", 0, kMaxTime, std::nullopt},
    {"last_fever_time", 0, kMaxTime, std::nullopt},
    {"last_ss_share_time", 0, kMaxTime, std::nullopt},
    {"last_date", 0, kMaxTime, std::nullopt},
};

// What an out-of-range master number reads as.
enum class Fallback { Zero, Clamp };
struct MasterRange {
  const char* file;
  const char* key;
  int min;
  int max;
  Fallback fallback;
};
// Every Zero row has a range that includes 0, so the replacement is itself valid. "num" starts at
// 1 and therefore has to clamp. Chances clamp as well: 1500 becomes 1000, where Zero would turn a
// certain death into none.
constexpr MasterRange kMasterRanges[] = {
    {"tolpi_list", "id", 0, kMaxId, Fallback::Zero},
    {"tolpi_list", "require_weight", 0, kMaxWeight, Fallback::Zero},
    {"tolpi_list", "death_at", 0, kMaxWeight, Fallback::Zero},
    {"tolpi_list", "levelup_mp_first", 0, kMaxMp, Fallback::Zero},
    {"tolpi_list", "levelup_mp_after", 0, kMaxMp, Fallback::Zero},
    {"tolpi_list", "death_mp", 0, kMaxMp, Fallback::Zero},
    {"foods", "id", 0, kMaxId, Fallback::Zero},
    {"foods", "level", 0, kMaxId, Fallback::Zero},
    {"foods", "death_id", 0, kMaxId, Fallback::Zero},
    {"foods", "frequency", 0, kMaxFrequency, Fallback::Zero},
    {"foods", "increase_weight", 0, kMaxWeight, Fallback::Zero},
    {"foods", "death_freq_before", 0, kMaxChance, Fallback::Clamp},
    {"foods", "death_freq_after", 0, kMaxChance, Fallback::Clamp},
    {"events", "id", 0, kMaxId, Fallback::Zero},
    {"events", "level", 0, kMaxId, Fallback::Zero},
    {"events", "death_id", 0, kMaxId, Fallback::Zero},
    {"events", "frequency", 0, kMaxFrequency, Fallback::Zero},
    {"events", "reward_weight", 0, kMaxWeight, Fallback::Zero},
    {"events", "reward_mp", 0, kMaxMp, Fallback::Zero},
    {"events", "death_freq_normal", 0, kMaxChance, Fallback::Clamp},
    {"events", "death_freq_level1", 0, kMaxChance, Fallback::Clamp},
    {"events", "death_freq_level2", 0, kMaxChance, Fallback::Clamp},
    {"events", "death_freq_level3", 0, kMaxChance, Fallback::Clamp},
    {"death_list", "id", 0, kMaxId, Fallback::Zero},
    {"death_bonus", "id", 0, kMaxId, Fallback::Zero},
    {"power_up_events", "id", 0, kMaxId, Fallback::Zero},
    {"power_up_events", "price", 0, kMaxMp, Fallback::Zero},
    {"power_up_foods", "id", 0, kMaxId, Fallback::Zero},
    {"power_up_foods", "food_id", 0, kMaxId, Fallback::Zero},
    {"power_up_foods", "price", 0, kMaxMp, Fallback::Zero},
    {"power_up_food_num", "id", 0, kMaxId, Fallback::Zero},
    {"power_up_food_num", "num", kMinFoodNum, kMaxFoodNum, Fallback::Clamp},
    {"power_up_food_num", "price", 0, kMaxMp, Fallback::Zero},
};

}  // namespace

// Widening `a` makes the whole addition 64-bit: 2,000,000,000 + 2,000,000,000 gives 4,000,000,000
// and then `hi`, where an int sum would overflow.
int addClamped(int a, int b, int lo, int hi) { return clampTo(int64_t{a} + b, lo, hi); }
int addWeight(int weight, int gain) { return addClamped(weight, gain, 0, kMaxWeight); }
int addMp(int mp, int delta) { return addClamped(mp, delta, -kMaxMp, kMaxMp); }
int addCount(int count, int n) { return addClamped(count, n, 0, kMaxCount); }

// Both limits are tested before the cast, because converting a float that does not fit in an int
// is undefined. A base of 15 with bonus 1.5 gives 22.5 and returns 22.
int weightGain(int base, float bonus) {
  const float product = static_cast<float>(base) * bonus;
  // Written as a negated comparison because `product <= 0.0f` is false for NaN and would let it
  // reach the cast.
  if (!(product > 0.0f)) return 0;  // also NaN
  if (product >= static_cast<float>(kMaxWeight)) return kMaxWeight;
  return static_cast<int>(product);
}

// Built on the first call and kept for the whole process, so the reference stays valid. Each row
// states its default twice, as text and as a number, and the two must agree.
const std::vector<StatusRule>& statusRules() {
  static const std::vector<StatusRule> rules = {
      {"current_weight", "10", 10}, {"max_weight", "1", 1},         {"current_mp", "100", 100},
      {"current_level", "1", 1},    {"current_generation", "1", 1}, {"current_event_point", "3", 3},
      {"food_num_level", "1", 1},   {"bonus_num", "0", 0},          {"max_level", "1", 1},
      {"tap_count", "0", 0},        {"fever_count", "0", 0},
  };
  return rules;
}

std::optional<std::string> checkStatusValue(const std::string& key, int value) {
  for (const StatusRange& r : kStatusRanges) {
    if (key != r.key) continue;
    if (value < r.min || value > r.max) return outside(r.min, r.max);
    if (r.domain == Domain::RankId) {
      TolpiList* ranks = TolpiList::getInstance();
      // An empty table skips the lookup; otherwise every saved rank would be refused before the
      // ranks are loaded.
      if (ranks->getTolpiCount() > 0 && !ranks->getDicFromId(value)) return std::string("not a rank of the rank table");
    } else if (r.domain == Domain::FoodNumLevel) {
      const int rows = PowerUpFoodNumList::getInstance()->getCount();
      // Levels count from 1, so the row count is the highest one: with 5 rows, 5 passes and 6 is
      // refused.
      if (rows > 0 && value > rows) return "not a level of the food-count table (1.." + std::to_string(rows) + ")";
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> checkEventDeathCount(int value) {
  if (value < 0 || value > kMaxEventDeathCount) return outside(0, kMaxEventDeathCount);
  return std::nullopt;
}

int checkSettings() {
  // Taken directly from the engine: UserDefaultManager::settings() runs this function while
  // initialising its static, and calling back into it would re-enter that initialisation.
  engine::Settings& settings = engine::Settings::instance();
  std::vector<std::string> bad;
  for (const SettingRange& r : kSettingRanges) {
    // An absent key already reads as its default, so a new store gives no warnings.
    if (!settings.has(r.key)) continue;
    const int64_t v = settings.getInt(r.key, 0);
    if ((v >= r.min && v <= r.max) || (r.also && v == *r.also)) continue;
    engine::logf(engine::LogLevel::Warn, "save", "%s: \"%s\" is %s, %s: its default applies",
                 settings.filePath().c_str(), r.key, settings.getString(r.key, "").c_str(),
                 outside(r.min, r.max).c_str());
    bad.push_back(r.key);
  }
  if (bad.empty()) return 0;
  // Keep what was there, as for a file that cannot be read, then write the store without them.
  engine::FileUtils::instance().setAside(settings.filePath());
  // Removal waits until the scan is over, so the file set aside still has every bad value and one
  // rewrite covers them all.
  for (const std::string& key : bad) settings.remove(key);
  settings.flush();
  return static_cast<int>(bad.size());
}

void checkMasterEntries(const std::string& baseName, engine::ValueArray& entries) {
  const std::string file = "master_data/" + baseName + ".plist";
  // A file is read more than once at start (the first-run defaults count its entries): say what
  // is wrong with it once.
  static std::set<std::string> reported;
  // Sampled once before the loop. The first warning adds the file to `reported`, so testing the
  // set inside `warn` would silence the remaining warnings of the same load.
  const bool quiet = reported.count(baseName) != 0;
  auto warn = [&](std::size_t index, const engine::Value& entry, const char* key, const std::string& text,
                  const std::string& why, const std::string& replacement) {
    reported.insert(baseName);
    if (quiet) return;
    engine::logf(engine::LogLevel::Warn, "master", "%s: entry %zu (id %s): \"%s\" is %s, %s: reads %s",
                 file.c_str(), index, entry.stringFor("id").c_str(), key, text.c_str(), why.c_str(),
                 replacement.c_str());
  };
  for (std::size_t index = 0; index < entries.size(); ++index) {
    engine::Value& entry = entries[index];
    if (!entry.isDict()) continue;
    engine::ValueMap& dict = entry.asDict();
    for (const MasterRange& r : kMasterRanges) {
      if (baseName != r.file) continue;
      auto it = dict.find(r.key);
      // A missing key stays missing; no default is added here.
      if (it == dict.end()) continue;
      const std::string text = it->second.asString();
      const int v = MasterFile::parseInt(text);
      if (v >= r.min && v <= r.max) continue;
      // A "num" of 0 becomes 1, while a "price" of -5 becomes 0.
      const int replacement = r.fallback == Fallback::Clamp ? std::clamp(v, r.min, r.max) : 0;
      // Logged before the value is replaced, so a bad "id" still appears as it was in the file.
      // Later warnings for that entry show the replaced id, since "id" comes first among each
      // file's rows.
      warn(index, entry, r.key, text, outside(r.min, r.max), std::to_string(replacement));
      it->second = engine::Value(std::to_string(replacement));
    }
    // The bonus is a fraction, which the integer table cannot describe. The `continue`s in this
    // block go on to the next entry, so a check added below it would be skipped for most
    // "death_bonus" rows.
    if (baseName == "death_bonus") {
      auto it = dict.find("bonus");
      if (it == dict.end()) continue;
      const std::string text = it->second.asString();
      const float bonus = MasterFile::parseFloat(text);
      if (std::isfinite(bonus) && bonus >= 0.0f && bonus <= kMaxBonus) continue;
      char range[64];
      std::snprintf(range, sizeof range, "not a number in 0..%g", static_cast<double>(kMaxBonus));
      char none[16];
      // "%g" prints 1.0 as "1", and that same text goes into both the warning and the entry.
      std::snprintf(none, sizeof none, "%g", static_cast<double>(kNoBonus));
      warn(index, entry, "bonus", text, range, none);
      it->second = engine::Value(std::string(none));
    }
  }
}

}  // namespace GameValues
