/*
 * Checks the typed getters and setters over the settings store: what they answer when a key is
 * missing, when a write reaches settings.plist, and which stored numbers are refused. A setter
 * changes the store in memory, Director::step() saves it, and Settings::reload() reads the file
 * again, so a case that plants its own file must reload before its first getter. Each case opens
 * with a GameTestEnv, which supplies the data folder and the clock that the time defaults are
 * computed from. One getter also changes the store, so the order of reads matters around it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/settings.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "save/UserDefaultManager.h"

TEST(UserDefaultManager, FreshInstallDefaults) {
  GameTestEnv env;
  EXPECT_TRUE(UserDefaultManager::isFirstLaunch());
  EXPECT_TRUE(UserDefaultManager::isSoundOn());
  EXPECT_TRUE(UserDefaultManager::isPushOn());
  EXPECT_FALSE(UserDefaultManager::isTutorialDeadFinished());
  EXPECT_FALSE(UserDefaultManager::isTutorialEventFinished());
  EXPECT_FALSE(UserDefaultManager::isTutorialRankupFinished());
  EXPECT_FALSE(UserDefaultManager::isTutorialFeverFinished());
  EXPECT_FALSE(UserDefaultManager::isTutorialSkillFinished());
  EXPECT_FALSE(UserDefaultManager::isReviewedThisVersion());
  EXPECT_EQ(UserDefaultManager::getLastFoodNum(), 12);
  // Nothing is written by reading defaults.
  EXPECT_FALSE(engine::Settings::instance().has("setting_sound"));
  // 99999 is the answer when no death is stored. This getter resets the value as well as reading
  // it, so it stays below the check that plain reads write nothing.
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 99999);
}

// The three defaults are now, an hour back and a day back, computed at each read and not stored.
// With the clock at 1700000000 the fever default is 1699996400, and 500 seconds later it is
// 1699996900.
TEST(UserDefaultManager, TimeDependentDefaultsFollowTheClockAtEachRead) {
  GameTestEnv env;
  const int64_t t = 1700000000;
  EXPECT_EQ(UserDefaultManager::getLastFoodDate(), t);
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), t - 3600);
  EXPECT_EQ(UserDefaultManager::getLastShareTime(), t - 86400);
  env.clock().advance(500);
  EXPECT_EQ(UserDefaultManager::getLastFoodDate(), t + 500);
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), t + 500 - 3600);
  EXPECT_EQ(UserDefaultManager::getLastShareTime(), t + 500 - 86400);

  // Past 2038 the times keep their 64 bits.
  const int64_t late = int64_t{1} << 32;
  // 2^32 is 4294967296, which would turn into 0 if a time passed through 32 bits on its way in or
  // out.
  env.clock().set(late);
  UserDefaultManager::setFeverDate();
  UserDefaultManager::setLastShareTime();
  UserDefaultManager::setLastFoodNumAndDate(7);
  // Moves the clock off the moment that was stored. A getter that still fell back to its default
  // would now give a time based on late + 60.
  env.clock().advance(60);
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), late);
  EXPECT_EQ(UserDefaultManager::getLastShareTime(), late);
  EXPECT_EQ(UserDefaultManager::getLastFoodDate(), late);
  EXPECT_EQ(UserDefaultManager::getLastFoodNum(), 7);
}

TEST(UserDefaultManager, LatestDeathIsReadOnce) {
  GameTestEnv env;
  UserDefaultManager::setLatestDeathID(150);
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 150);
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 99999);
}

TEST(UserDefaultManager, EveryWriteIsSavedByTheEndOfTheStepAndSurvivesARestart) {
  GameTestEnv env;
  // One boolean setting with its writer and reader. The expected value is the opposite of the
  // fresh-install default, so a writer that did nothing would fail the check.
  struct Flag {
    const char* key;
    std::function<void()> write;
    std::function<bool()> read;
    bool expected;
  };
  std::vector<Flag> flags = {
      {"setting_push", UserDefaultManager::pushOff, UserDefaultManager::isPushOn, false},
      {"setting_sound", UserDefaultManager::soundOff, UserDefaultManager::isSoundOn, false},
      {"tutorial_first_launch", UserDefaultManager::finishFirstLaunch, UserDefaultManager::isFirstLaunch,
       false},
      {"tutorial_dead", UserDefaultManager::didFinishedTutorialDead,
       UserDefaultManager::isTutorialDeadFinished, true},
      {"tutorial_event", UserDefaultManager::didFinishedTutorialEvent,
       UserDefaultManager::isTutorialEventFinished, true},
      {"tutorial_rankup", UserDefaultManager::didFinishedTutorialRankup,
       UserDefaultManager::isTutorialRankupFinished, true},
      {"tutorial_fever", UserDefaultManager::didFinishedTutorialFever,
       UserDefaultManager::isTutorialFeverFinished, true},
      {"tutorial_skill", UserDefaultManager::didFinishedTutorialSkill,
       UserDefaultManager::isTutorialSkillFinished, true},
      {"reviewed_1_0_0", UserDefaultManager::didReviewedThisVersion,
       UserDefaultManager::isReviewedThisVersion, true},
  };
  for (const Flag& f : flags) {
    f.write();
    EXPECT_EQ(f.read(), f.expected) << f.key << " reads back within the step";
    engine::Director::instance().step();
    // Written at the end of the step: the file on disk holds the value.
    engine::ValueMap onDisk = engine::readPlistDict(engine::Settings::instance().filePath());
    // Presence is checked apart from the value, so that a missing key cannot pass for one of the
    // flags expected to be false.
    ASSERT_TRUE(onDisk.count(f.key)) << f.key;
    EXPECT_EQ(onDisk[f.key].asBool(), f.expected) << f.key;
  }
  // No step follows this write, unlike the flags above, and the child must still read 204 after
  // its reload.
  UserDefaultManager::setLatestDeathID(204);
  // The child plays a second launch: reload() replaces the values it inherited in memory with
  // those of the file. Its exit status is what the parent gets to see of the checks made there.
  ASSERT_EQ(runInChildProcess([&] {
              engine::Settings::instance().reload();
              for (const Flag& f : flags) EXPECT_EQ(f.read(), f.expected) << f.key;
              EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 204);
            }),
            0);
  // The reset happened in the child's memory, so the parent has to reload to see it through the
  // file.
  engine::Settings::instance().reload();
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 99999) << "the child's reset was flushed";

  // Both are stored as false by now, so reading true shows that a stored value was replaced, not
  // that a default applied.
  UserDefaultManager::pushOn();
  UserDefaultManager::soundOn();
  EXPECT_TRUE(UserDefaultManager::isPushOn());
  EXPECT_TRUE(UserDefaultManager::isSoundOn());
}

TEST(UserDefaultManager, StoredNumbersOutOfRangeAreKeptAsideAndTheirDefaultsApply) {
  GameTestEnv env;
  engine::ValueMap stored = {{"latest_death", int64_t{5000}},        {"last_food_num", int64_t{-3}},
                             {"last_food_time", int64_t{1699999000}}, {"last_fever_time", int64_t{1000000000000000}},
                             {"last_date", int64_t{-100}},            {"setting_sound", false}};
  ASSERT_TRUE(engine::writePlistDict(stored, env.path("settings.plist")));
  engine::Settings::instance().reload();
  // The bytes are taken before the first getter runs, because that call rewrites the file.
  const std::string before = [&] {
    std::ifstream in(env.path("settings.plist"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  std::vector<std::string> warnings;
  // The sink is in place for the next getter alone. All four warnings must therefore come from
  // that one call, which means the first use checks the whole store and not just the key being
  // asked for.
  engine::setLogSink([&](engine::LogLevel level, const std::string&, const std::string& message) {
    if (level >= engine::LogLevel::Warn) warnings.push_back(message);
  });
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 99999);
  engine::setLogSink({});
  EXPECT_EQ(UserDefaultManager::getLastFoodNum(), 12);
  // This differs from the default, which would be the clock's 1700000000, so it can only be the
  // stored time.
  EXPECT_EQ(UserDefaultManager::getLastFoodDate(), 1699999000);  // in range: kept
  EXPECT_EQ(UserDefaultManager::getLastFeverDate(), 1700000000 - 3600);
  EXPECT_EQ(UserDefaultManager::settings().getInt("last_date", 0), 0);
  EXPECT_FALSE(UserDefaultManager::isSoundOn());

  for (const char* expected : {"\"latest_death\" is 5000", "\"last_food_num\" is -3",
                               "\"last_fever_time\" is 1000000000000000", "\"last_date\" is -100"}) {
    int found = 0;
    // A warning counts when it names both the key with its value and the file. Exactly one per key
    // is wanted, so a repeated warning fails too.
    for (const auto& w : warnings) found += w.find(expected) != std::string::npos && w.find("settings.plist") != std::string::npos;
    EXPECT_EQ(found, 1) << expected;
  }
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(env.dir())) {
    // Four bad numbers still make a single copy, byte for byte the file as it was planted.
    if (e.path().filename().string().rfind("settings.plist.unreadable-", 0) != 0) continue;
    ++kept;
    std::ifstream in(e.path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
  EXPECT_EQ(kept, 1);
  // The store on disk no longer holds them.
  engine::ValueMap now = engine::readPlistDict(env.path("settings.plist"));
  EXPECT_EQ(now.count("last_food_num"), 0u);
  EXPECT_EQ(now.count("last_food_time"), 1u);
}

// The counterpart of the case above, with values such as 0 and 100 that must pass the check. The
// share time is stored as text and still comes back as a number; its default would be a day
// earlier.
TEST(UserDefaultManager, AStoreWithEveryNumberInRangeIsLeftAlone) {
  GameTestEnv env;
  engine::ValueMap stored = {{"latest_death", int64_t{301}}, {"last_food_num", int64_t{100}},
                             {"last_food_time", int64_t{0}},  {"last_date", int64_t{253402300799}},
                             {"last_ss_share_time", "1700000000"}};
  ASSERT_TRUE(engine::writePlistDict(stored, env.path("settings.plist")));
  engine::Settings::instance().reload();
  EXPECT_EQ(UserDefaultManager::getLastFoodNum(), 100);
  EXPECT_EQ(UserDefaultManager::getLastShareTime(), 1700000000);
  EXPECT_EQ(UserDefaultManager::getAndResetLatestDeathID(), 301);
  for (const auto& e : std::filesystem::directory_iterator(env.dir())) {
    EXPECT_EQ(e.path().filename().string().find(".unreadable-"), std::string::npos) << e.path();
  }
}
