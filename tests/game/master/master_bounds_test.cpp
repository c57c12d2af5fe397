// Hostile master files: numbers outside what the game can use are replaced when the file is
// loaded (with a warning naming file, entry, key and value), and nothing computed from them
// overflows.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/plist.h"
#include "engine/atomic_file.h"
#include "game/support/GameTestEnv.h"
#include "master/DeathBonusList.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/PowerUpFoodNumList.h"
#include "rules/NumberUtil.h"
#include "save/GameValues.h"

namespace {

using Entry = std::vector<std::pair<const char*, engine::Value>>;

// A folder whose master_data/ holds the given files; searched before the fixture master files.
class HostileAssets {
 public:
  HostileAssets() {
    // A writable array, because mkdtemp() replaces the X characters in place; a string literal
    // must not be modified.
    char pattern[] = "/tmp/tolpi-hostile-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::filesystem::create_directory(dir_ + "/master_data");
  }
  ~HostileAssets() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  // Writes one master file as an array of dictionaries. It must run before the singleton that
  // reads the file is first requested. A failed ASSERT_TRUE returns from this method only, so the
  // test itself goes on.
  void write(const std::string& baseName, const std::vector<Entry>& entries) {
    engine::ValueArray array;
    for (const Entry& e : entries) {
      engine::ValueMap dict;
      for (const auto& [key, value] : e) dict[key] = value;
      array.emplace_back(std::move(dict));
    }
    ASSERT_TRUE(engine::writeFileAtomically(dir_ + "/master_data/" + baseName + ".plist",
                                            engine::writePlistString(engine::Value(std::move(array)))));
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Collects the loader's warnings while it is alive by taking over the process-wide log sink.
// Create it before the first getInstance() of the tables under test, or their messages are missed.
struct Warnings {
  Warnings() {
    engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& message) {
      if (level >= engine::LogLevel::Warn && tag == "master") lines.push_back(message);
    });
  }
  // The sink holds a pointer to this object, so it has to be cleared before lines is destroyed.
  ~Warnings() { engine::setLogSink({}); }
  int count(const std::string& needle) const {
    int n = 0;
    // Adds 1 for a message that contains the text, however often it occurs in it.
    for (const auto& l : lines) n += l.find(needle) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST(MasterBounds, OutOfRangeNumbersAreReplacedAndNamedWhenTheFileLoads) {
  HostileAssets assets;
  assets.write("foods", {
                            {{"id", "1"}, {"level", "1"}, {"frequency", "2147483647"},
                             {"death_freq_before", "2000000000"}, {"death_freq_after", "-2147483648"},
                             {"increase_weight", "99999999999"}, {"death_id", "101"}},
                            {{"id", "2"}, {"level", "1"}, {"frequency", "-5"}, {"death_freq_before", "-7"},
                             {"increase_weight", "30"}, {"death_id", "102"}},
                            {{"id", "3"}, {"level", "1"}, {"frequency", "5"}, {"death_freq_before", "30"},
                             {"death_freq_after", "1000"}, {"increase_weight", "650"}, {"death_id", "103"}},
                        });
  assets.write("events", {{{"id", "1"}, {"frequency", "3"}, {"death_id", "1"}, {"death_freq_normal", "99999"},
                           {"death_freq_level1", "-5"}, {"reward_weight", "2147483647"}, {"reward_mp", "-1"}}});
  assets.write("death_bonus", {{{"id", "0"}, {"bonus", "nan"}},
                               {{"id", "1"}, {"bonus", "1e30"}},
                               {{"id", "2"}, {"bonus", "-3"}},
                               {{"id", "3"}, {"bonus", "1.25"}}});
  assets.write("power_up_food_num", {{{"id", "1"}, {"num", "0"}, {"price", "0"}},
                                     {{"id", "2"}, {"num", "500"}, {"price", "-1"}},
                                     {{"id", "3"}, {"num", "50"}, {"price", "500"}}});
  // The first folder wins, so the files written above replace the fixtures of the same name, and
  // the fixtures supply the rest.
  GameTestEnv env({assets.dir(), GameTestEnv::fixtureAssets()});
  // Placed after the environment and before the first table is requested, because the warnings are
  // issued while a file loads.
  Warnings warnings;

  FoodManager* foods = FoodManager::getInstance();
  FoodModel* first = foods->getObjectWithId(1);
  // A frequency or weight outside its range becomes 0 instead of the nearest limit, so this food
  // can never be drawn.
  EXPECT_EQ(first->getFrequency(), 0);
  EXPECT_EQ(first->getIncreaseWeight(), 0);
  // Chances are clamped, which keeps what they mean: 1000 kills as surely as 2000000000 did.
  EXPECT_EQ(first->getDeathFreqBefore(), 1000);
  EXPECT_EQ(first->getDeathFreqAfter(), 0);
  EXPECT_EQ(foods->getObjectWithId(2)->getDeathFreqBefore(), 0);
  EXPECT_EQ(foods->getObjectWithId(2)->getFrequency(), 0);
  EXPECT_EQ(foods->getObjectWithId(3)->getDeathFreqAfter(), 1000);  // in range: as it was
  // Only food 3 keeps its frequency: 0 + 0 + 5.
  EXPECT_EQ(foods->getTotal(), 5);
  // At chance 1000 each roll from 0 to 999 is below the limit. The three numbers give 0, 999 and
  // 295, covering both ends of the range.
  for (uint32_t u : {0u, 999u, 4294967295u}) {
    env.random().push(u);
    EXPECT_TRUE(foods->needShowCutIn(first));
    env.random().push(u);
    EXPECT_FALSE(foods->deathOrLive(first));
  }
  // (1000 - 1000) / 10 leaves no chance of survival.
  EXPECT_EQ(NumberUtil::getLivePercentage(foods->getDeathFreq(first)), "0");

  EventModel* event = EventManager::getInstance()->getObjectWithId(1);
  // The same two rules apply to adventures: 99999 and -5 are clamped to 1000 and 0, while the
  // rewards out of range become 0.
  EXPECT_EQ(event->getDeathFreqNormal(), 1000);
  EXPECT_EQ(event->getDeathFreqLevel1(), 0);
  EXPECT_EQ(event->getRewardWeight(), 0);
  EXPECT_EQ(event->getRewardMP(), 0);

  DeathBonusList* bonus = DeathBonusList::sharedInstance();
  // NaN, a huge value and a negative one all fall back to the neutral factor 1.0; the valid 1.25
  // of the last entry is kept.
  EXPECT_EQ(bonus->getBonusWithCount(0), 1.0f);
  EXPECT_EQ(bonus->getBonusWithCount(1), 1.0f);
  EXPECT_EQ(bonus->getBonusWithCount(2), 1.0f);
  EXPECT_EQ(bonus->getBonusWithCount(3), 1.25f);

  PowerUpFoodNumList* counts = PowerUpFoodNumList::getInstance();
  // Amounts are clamped to 1..100, so 0 becomes 1 and 500 becomes 100. The lower end is 1 because
  // an amount of 0 would give the player nothing.
  EXPECT_EQ(counts->getFoodNumFromId(1), 1);
  EXPECT_EQ(counts->getFoodNumFromId(2), 100);
  EXPECT_EQ(counts->getFoodNumFromId(3), 50);
  EXPECT_EQ(counts->getPriceFromId(2), 0);

  for (const char* expected :
       {"master_data/foods.plist: entry 0 (id 1): \"frequency\" is 2147483647, outside 0..1000000: reads 0",
        "master_data/foods.plist: entry 0 (id 1): \"death_freq_before\" is 2000000000, outside 0..1000: reads 1000",
        "master_data/foods.plist: entry 1 (id 2): \"death_freq_before\" is -7, outside 0..1000: reads 0",
        "master_data/events.plist: entry 0 (id 1): \"reward_weight\" is 2147483647",
        "master_data/death_bonus.plist: entry 0 (id 0): \"bonus\" is nan",
        "master_data/death_bonus.plist: entry 1 (id 1): \"bonus\" is 1e30",
        "master_data/power_up_food_num.plist: entry 1 (id 2): \"num\" is 500, outside 1..100: reads 100"}) {
    // Exactly one match: a bad value is reported when its file loads and not again on later reads.
    // Some of the expected texts are only the start of the message.
    EXPECT_EQ(warnings.count(expected), 1) << expected;
  }
  EXPECT_EQ(warnings.count("foods.plist: entry 2"), 0);  // nothing to say about a sane entry
}

TEST(MasterBounds, FrequenciesThatSumPastTheIntLimitSaturateAndStillDraw) {
  HostileAssets assets;
  // 2200 foods at the largest frequency: the sum, 2.2e9, does not fit in 32 bits.
  std::vector<Entry> many;
  for (int id = 1; id <= 2200; ++id) {
    // The ids run from 1 without gaps, so the range check at the end accepts precisely the foods
    // written here.
    many.push_back({{"id", engine::Value(std::to_string(id))}, {"level", "1"}, {"frequency", "1000000"}});
  }
  assets.write("foods", many);
  GameTestEnv env({assets.dir(), GameTestEnv::fixtureAssets()});
  FoodManager* foods = FoodManager::getInstance();
  // 2147 foods add up to 2147000000; the next one would pass 2147483647, so from there on the sum
  // stays at the limit instead of wrapping to a negative number.
  EXPECT_EQ(foods->getTotal(), std::numeric_limits<int>::max());
  const std::vector<int>& cumulative = foods->getCumulative();
  ASSERT_EQ(cumulative.size(), 2200u);
  // Picking the first sum greater than r relies on sums that never decrease. Equal sums at the end
  // are allowed, and foods there simply cannot be drawn.
  for (std::size_t i = 1; i < cumulative.size(); ++i) ASSERT_GE(cumulative[i], cumulative[i - 1]) << i;
  // The largest unsigned number, to show that the remainder by a total at the int limit still
  // leads to a food in the list.
  env.random().push(4294967295u);
  FoodModel* drawn = foods->getRandomFood();
  ASSERT_NE(drawn, nullptr);
  EXPECT_GE(drawn->getFoodId(), 1);
  EXPECT_LE(drawn->getFoodId(), 2200);
}

TEST(MasterBounds, SurvivalTextOfAnyChanceDoesNotOverflow) {
  EXPECT_EQ(NumberUtil::getLivePercentage(30), "97");
  EXPECT_EQ(NumberUtil::getLivePercentage(25), "97.5");
  // 1000 - (-2147483640) = 2147484640 is more than an int can hold, so the subtraction needs a
  // wider type. The + 8 makes the result divisible by ten, which leaves no decimal in the text.
  EXPECT_EQ(NumberUtil::getLivePercentage(std::numeric_limits<int>::min() + 8), "214748464");
  // 1000 - 2147483640 = -2147482640, a tenth of which is -214748264. The value is not clamped
  // here; the limit to 0..1000 is applied when the master file loads.
  EXPECT_EQ(NumberUtil::getLivePercentage(std::numeric_limits<int>::max() - 7), "-214748264");
}
