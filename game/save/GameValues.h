#pragma once
// The one place where numbers read from files become game values: the ranges the game can use
// for every saved value (the saved game, the settings store) and every number of the master
// files, and the arithmetic on them done so that it cannot overflow.
//
// A saved value outside its range is treated like an unreadable one: the file is kept aside,
// the value's default is used and a warning names file, key and value (GameData, and
// UserDefaultManager::settings() for the store). A master number outside its range is replaced
// when the file is loaded (MasterFile::loadArray), with a warning. Values inside their ranges
// read exactly as before.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/value.h"

namespace GameValues {

/// Heaviest weight, hundredths of a kilogram (10,000 t): twice it (the top rank's end point)
/// still fits in 32 bits.
constexpr int kMaxWeight = 1'000'000'000;
/// Largest MP balance, price or reward. A balance may go below 0 by as much (nothing stops a
/// change of MP from passing 0; the shop checks the price first).
constexpr int kMaxMp = 1'000'000'000;
/// Largest generation or achievement counter.
constexpr int kMaxCount = 1'000'000'000;
/// Largest id in any file (ranks, foods, adventures, deaths, rows, food levels); far above any
/// real id, and low enough that id + 2 never overflows.
constexpr int kMaxId = 1'000'000;
/// Largest weight of one entry in a random draw.
constexpr int kMaxFrequency = 1'000'000;
/// Death chances are per mille; a chance above 1000 kills as surely as 1000 does.
constexpr int kMaxChance = 1000;
/// Adventure points and adventure death counts.
constexpr int kMaxEventPoint = 3;
constexpr int kMaxEventDeathCount = 3;
/// The food-count table's "num": 100 / num is the regrowth interval and must not be 0.
constexpr int kMinFoodNum = 1;
constexpr int kMaxFoodNum = 100;
/// Largest death-bonus multiplier; a bonus that is not a number or out of range reads as none.
constexpr float kMaxBonus = 1000.0f;
constexpr float kNoBonus = 1.0f;
/// Last second of the year 9999: timestamps in the settings store lie in 0..this.
constexpr int64_t kMaxTime = 253402300799LL;

/// a + b without overflow, clamped to lo..hi.
int addClamped(int a, int b, int lo, int hi);
/// Weight after a gain, in 0..kMaxWeight.
int addWeight(int weight, int gain);
/// MP after a change (a reward or a price), in -kMaxMp..kMaxMp.
int addMp(int mp, int delta);
/// A counter (generation, taps, fevers) after `n` more, in 0..kMaxCount.
int addCount(int count, int n);
/// trunc(base × bonus) in single precision, as the game computes a gain, but never out of
/// 0..kMaxWeight (and 0 for a product that is not a number).
int weightGain(int base, float bonus);

/// One "game_data" key: its first-run value and the values the game can be in.
struct StatusRule {
  const char* key;
  const char* defaultText;
  int defaultValue;
};
/// The eleven "game_data" keys in the order of their table.
const std::vector<StatusRule>& statusRules();
/// Why `value` cannot be the "game_data" value of `key` (for the warning), or nullopt when it
/// can. Ranks are checked against the rank table and food-count levels against the food-count
/// table when those tables are loaded.
std::optional<std::string> checkStatusValue(const std::string& key, int value);
/// Why `value` cannot be a death count of "event_death_count_data", or nullopt.
std::optional<std::string> checkEventDeathCount(int value);

/// Checks the settings store's numeric keys; every key outside its range is removed (its
/// default applies), with a warning naming file, key and value, after the file is set aside.
/// Returns the number of keys removed.
int checkSettings();

/// Replaces the numbers of a master file's entries that lie outside their ranges (a warning for
/// each names file, entry, key and value): chances and food counts are clamped into range (which
/// keeps what they mean), other numbers read as 0, and a bonus as kNoBonus. `baseName` is the
/// file's base name ("foods"); files without rules are left alone. A file's warnings are logged
/// on its first load of the process only.
void checkMasterEntries(const std::string& baseName, engine::ValueArray& entries);

}  // namespace GameValues
