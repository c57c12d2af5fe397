/*
 * Pins the rank, weight, MP, food and event-point rules of TolpiManager, and the arithmetic of
 * RandUtil and GameValues, with exact expected numbers. Every test builds a GameTestEnv before it
 * touches a singleton, and uses it to set the time, queue random values or look up recorded host
 * calls. The manager holds the live values, GameData the saved ones and engine::Settings the
 * stored times and the last food count, so many checks read one value on both sides. Where a value
 * must outlive the process, a child process reads or writes it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/plist.h"
#include "engine/settings.h"
#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "rules/RandUtil.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/GameValues.h"
#include "save/UserDefaultManager.h"

TEST(TolpiManager, NewPlayerStatus) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  EXPECT_EQ(t->getLevel(), 1);
  EXPECT_EQ(t->getWeight(), 10);
  EXPECT_EQ(t->getMp(), 100);
  EXPECT_EQ(t->getEventPoint(), 3);
  EXPECT_EQ(t->getGeneration(), 1);
  EXPECT_EQ(t->getBounusWeight(), 0);
  EXPECT_EQ(t->getMaxWeight(), 1);
  EXPECT_EQ(t->getFoodNumLevel(), 1);
  EXPECT_EQ(t->getRewardMPStash(), 0);
  EXPECT_EQ(t->currentFoodNum(), 10);
  EXPECT_EQ(t->getWeightString(), "0.1");
}

// The manager and GameData hold separate copies: a setter changes the manager's, and the matching
// save call passes that one value on. Saving weight and bonus therefore leaves current_mp at 100
// although the manager already holds 7.
TEST(TolpiManager, PlainSettersStayInMemoryUntilSaved) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  GameData* data = GameData::sharedInstance();
  t->setWeight(555);
  t->setMp(7);
  t->setBounusWeight(33);
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 10);
  t->saveWeight();
  t->saveBonus();
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 555);
  EXPECT_EQ(data->getStatusDataFromKey("bonus_num"), 33);
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 100);
  t->changeMP(-50);  // 7 - 50, saved
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), -43);

  t->setLevel(6);
  t->setFoodNumLevel(3);
  t->setEventPoint(1);
  t->setMaxWeight(9999);
  t->saveLevel();
  t->saveFoodNumlevel();
  t->saveEventPoint();
  t->saveMaxWeight();
  // Another process has to see the saved values, so they must reach the files and not just this
  // GameData. Food level 3 gives room for 50 foods.
  ASSERT_EQ(runInChildProcess([] {
              TolpiManager* again = TolpiManager::getInstance();
              EXPECT_EQ(again->getLevel(), 6);
              EXPECT_EQ(again->getWeight(), 555);
              EXPECT_EQ(again->getMp(), -43);
              EXPECT_EQ(again->getBounusWeight(), 33);
              EXPECT_EQ(again->getFoodNumLevel(), 3);
              EXPECT_EQ(again->currentFoodNum(), 50);
              EXPECT_EQ(again->getEventPoint(), 1);
              EXPECT_EQ(again->getMaxWeight(), 9999);
            }),
            0);
}

// A rank reached for the first time pays more than the same rank reached again: rank 2 gives 20 at
// first, 100 to 120, and 5 after a reset, 120 to 125. The level_up event goes out with the first
// time and is not sent for the repeat.
TEST(TolpiManager, RankRewardsFirstTimeAndAgain) {
  GameTestEnv env;
  env.host().setSignedIn(true);
  TolpiManager* t = TolpiManager::getInstance();
  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(t->levelUp(), 2);
  EXPECT_EQ(t->getMp(), 120);
  EXPECT_EQ(t->getRewardMPStash(), 20);
  EXPECT_EQ(data->getStatusDataFromKey("current_mp"), 120);
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 2);
  EXPECT_EQ(data->getStatusDataFromKey("max_level"), 2);
  EXPECT_TRUE(data->getTolpiDataFromID(2));
  EXPECT_TRUE(env.host().called("trackEvent", {"level_up", "2", "2", "1"})) << env.host().log();

  t->resetTolpiStatus();
  env.host().clear();
  EXPECT_EQ(t->levelUp(), 2);
  EXPECT_EQ(t->getMp(), 125) << "levelup_mp_after";
  // The stash holds 5 and not 25, so the earlier reward is no longer in it.
  EXPECT_EQ(t->getRewardMPStash(), 5);
  EXPECT_EQ(env.host().count("trackEvent"), 0);
  EXPECT_EQ(data->getStatusDataFromKey("max_level"), 2);

  // Jumping from rank 2 to 11 adds 1100 MP, 125 to 1225, and moves max_level straight to 11.
  EXPECT_EQ(t->levelUpWithLevel(11), 11);
  EXPECT_EQ(t->getMp(), 1225);
  EXPECT_EQ(data->getStatusDataFromKey("max_level"), 11);
  EXPECT_TRUE(env.host().called("trackEvent", {"level_up", "11", "11", "1"}));
}

// The reset writes rank, weight and bonus to GameData itself, with no save call needed. The MP
// stays as well: 100 at the start plus 50 for going to rank 5.
TEST(TolpiManager, ResetKeepsEverythingButRankWeightAndBonus) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  t->levelUpWithLevel(5);
  t->setWeight(7000);
  t->setBounusWeight(90);
  t->setMaxWeight(7000);
  t->setGeneration(4);
  t->resetTolpiStatus();
  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(t->getLevel(), 1);
  EXPECT_EQ(data->getStatusDataFromKey("current_level"), 1);
  EXPECT_EQ(data->getStatusDataFromKey("current_weight"), 10);
  EXPECT_EQ(data->getStatusDataFromKey("bonus_num"), 0);
  EXPECT_EQ(t->getMaxWeight(), 7000);
  EXPECT_EQ(t->getGeneration(), 4);
  EXPECT_EQ(t->getMp(), 150);
}

TEST(TolpiManager, RankQuestions) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  struct Case {
    int level;
    int weight;
    int reqWeight;
    float percentage;
    float scale;
    bool max;
    bool lifeSpan;
    bool choice;
  };
  // The share of a rank is (weight - start) / (end - start), and a rank starts where the one
  // before ends. Rank 2 runs from 100 to 500, so 300 gives 200 / 400 = 0.5 and 50 gives -50 / 400
  // = -0.125. The scale is 0.8 times the share, capped at 0.8 but not held at 0.
  std::vector<Case> cases = {
      {1, 10, 100, 0.1f, 0.08f, false, false, false},
      {1, 100, 100, 1.0f, 0.8f, false, false, false},
      {2, 300, 500, 0.5f, 0.4f, false, false, false},
      {2, 50, 500, -0.125f, -0.1f, false, false, false},  // below the rank's start: not clamped
      {7, 75000, 100000, 0.5f, 0.4f, false, false, true},
      {8, 100000, 5000000, 0.0f, 0.0f, false, true, false},  // death_at wins over the next rank
      {11, 150000, 0, 0.5f, 0.4f, true, false, false},
      {11, 300000, 0, 2.0f, 0.8f, true, false, false},
  };
  for (const Case& c : cases) {
    t->setLevel(c.level);
    t->setWeight(c.weight);
    // The top rank has no next one to grow to, so the 0 in its rows is a filler that is not
    // compared. Its share still counts: both rows fit a span of 100000 to 200000, where 300000
    // gives 2.0.
    if (c.level != 11) {
      EXPECT_EQ(t->getReqWeight(), c.reqWeight) << c.level;
      EXPECT_EQ(t->getLeftWeght(), c.reqWeight - c.weight) << c.level;
    }
    EXPECT_FLOAT_EQ(t->getReqWeightPercentage(), c.percentage) << c.level << " " << c.weight;
    EXPECT_FLOAT_EQ(t->getCurrentScale(), c.scale) << c.level << " " << c.weight;
    EXPECT_EQ(t->isMaxLevel(), c.max) << c.level;
    EXPECT_EQ(t->isLifeSpanDeath(), c.lifeSpan) << c.level;
    EXPECT_EQ(t->needShowSelectDialog(), c.choice) << c.level;
  }
  EXPECT_EQ(t->getReqWeightWithLevel(4), 1000);
  // A rank the table lacks: no division by zero, harmless values.
  t->setLevel(9);
  t->setWeight(500);
  EXPECT_FLOAT_EQ(t->getReqWeightPercentage(), 0.0f);
  EXPECT_FALSE(t->isMaxLevel());
}

// Weights are whole hundredths shown with one decimal, cut and not rounded: 1239 is 12.39 and
// shows as 12.3. The largest int keeps its exact digits, which single-precision arithmetic could
// not deliver.
TEST(TolpiManager, WeightTexts) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  struct Case {
    int weight;
    const char* text;
  };
  for (Case c : std::vector<Case>{{1239, "12.3"},
                                  {10, "0.1"},
                                  {5, "0.0"},
                                  {0, "0.0"},
                                  {100000, "1000.0"},
                                  {99, "0.9"},
                                  {20000001, "200000.0"},
                                  {2147483647, "21474836.4"}}) {
    EXPECT_EQ(t->getWeightStringWithWeight(c.weight), c.text) << c.weight;
  }
  t->setMaxWeight(123456);
  EXPECT_EQ(t->getMaxWeightString(), "1234.5");
}

// A record needs a strictly heavier weight: 123455 against itself sends nothing, 123456 is saved
// and sent. The board gets tenths, 123456 / 10 cut to 12345.
TEST(TolpiManager, HeaviestWeightAndLeaderboard) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  GameData* data = GameData::sharedInstance();
  t->setMaxWeight(123455);
  t->setWeight(123455);
  env.host().setSignedIn(true);
  t->checkAndSetMaxWeight();
  EXPECT_EQ(env.host().count("googlePlayGameServicesUpdateLeaderboard"), 0) << "equal is not heavier";
  t->setWeight(123456);
  t->checkAndSetMaxWeight();
  EXPECT_EQ(t->getMaxWeight(), 123456);
  EXPECT_EQ(data->getStatusDataFromKey("max_weight"), 123456);
  EXPECT_TRUE(env.host().called("googlePlayGameServicesUpdateLeaderboard", {"board-max-weight", "12345"}));

  env.host().setSignedIn(false);
  env.host().clear();
  t->setWeight(200000);
  t->checkAndSetMaxWeight();
  EXPECT_EQ(data->getStatusDataFromKey("max_weight"), 200000) << "saved while signed out";
  EXPECT_EQ(env.host().count("googlePlayGameServicesUpdateLeaderboard"), 0);
  t->setWeight(100);
  t->checkAndSetMaxWeight();
  EXPECT_EQ(t->getMaxWeight(), 200000);
}

// What counts is the number before the increase: going from 49 to 50 unlocks nothing, 50 to 51
// does. The row that starts at 51 asks for the unlock too, so the call is not tied to that one
// crossing.
TEST(TolpiManager, GenerationAchievementAboveFifty) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  struct Case {
    int from;
    bool signedIn;
    bool unlocks;
  };
  for (Case c : std::vector<Case>{
           {48, true, false}, {49, true, false}, {50, true, true}, {51, true, true}, {50, false, false}}) {
    env.host().clear();
    env.host().setSignedIn(c.signedIn);
    t->setGeneration(c.from);
    EXPECT_EQ(t->increaseGeneration(), c.from + 1);
    EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_generation"), c.from + 1);
    EXPECT_EQ(env.host().called("unlockAchievement", {"ach-death-50"}), c.unlocks)
        << c.from << env.host().log();
  }
}

// The text is reached ranks * 100 / 9, cut to a whole number: 4 ranks give 44.4 and "44". The nine
// ranks are ids 1 to 8 and 11, so the loop at the end fills the five that are left.
TEST(TolpiManager, ShareOfRanksReached) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  GameData* data = GameData::sharedInstance();
  EXPECT_EQ(t->getLevelCompletePercentage(), "11");  // rank 1 of 9
  data->setTolpiDataWithID(2, true);
  data->setTolpiDataWithID(3, true);
  EXPECT_EQ(t->getLevelCompletePercentage(), "33");
  data->setTolpiDataWithID(11, true);  // position 9
  EXPECT_EQ(t->getLevelCompletePercentage(), "44");
  data->setTolpiDataWithID(9, true);  // no position maps to 9
  EXPECT_EQ(t->getLevelCompletePercentage(), "44");
  for (int id : {4, 5, 6, 7, 8}) data->setTolpiDataWithID(id, true);
  EXPECT_EQ(t->getLevelCompletePercentage(), "100");
}

// Going from 3 points to 2 stores the current time as last_date. The second spend comes 100 s
// later and must not move it, or the time already run would be lost.
TEST(TolpiManager, SpendingAPointStartsTheClockOnce) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  t->reduceEventPoint();
  EXPECT_EQ(t->getEventPoint(), 2);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_event_point"), 2);
  EXPECT_EQ(engine::Settings::instance().getInt("last_date", -1), 1700000000);
  env.clock().advance(100);
  t->reduceEventPoint();
  EXPECT_EQ(engine::Settings::instance().getInt("last_date", -1), 1700000000)
      << "a running clock keeps its start";
}

// getCurrentFoodNum() gives the foods grown back since last_food_time, not the number on screen.
// It is the smaller of seconds away / seconds per food and the room left, or 0 where that would be
// negative. With room for 10, 4 foods left and 35 s away, 35 / 10 gives 3; after 7200 s the room
// of 10 - 4 = 6 decides.
TEST(TolpiManager, FoodsGrownBackWhileAway) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  engine::Settings& settings = engine::Settings::instance();
  const int64_t t0 = 1700000000;
  struct Case {
    int foodNumLevel;  // num 10, 20, 50, 100; 9 has no row
    int lastNum;
    int64_t lastTime;
    int64_t now;
    int expected;
  };
  std::vector<Case> cases = {
      {1, 4, t0, t0 + 35, 3},                                // one food per 10 s
      {1, 4, t0, t0 + 7200, 6},                              // capped by the room left
      {1, 4, t0, t0, 0},         {1, 10, t0, t0 + 7200, 0},  // full
      {1, 15, t0, t0 + 7200, 0},  // more on screen than the level allows: nothing, not -5
      {1, 4, t0, t0 - 600, 0},    // clock set back
      {1, 4, 0, t0 + 600, 0},     // no time stored
      {2, 0, t0, t0 + 49, 9},     // num 20: every 5 s
      {4, 0, t0, t0 + 42, 42},    // num 100: every second
      {9, 0, t0, t0 + 1000, 0},   // no row: no foods, no division by zero
  };
  for (const Case& c : cases) {
    t->setFoodNumLevel(c.foodNumLevel);
    settings.setInt("last_food_num", c.lastNum);
    settings.setInt("last_food_time", c.lastTime);
    env.clock().set(c.now);
    EXPECT_EQ(t->getCurrentFoodNum(), c.expected)
        << "level " << c.foodNumLevel << " last " << c.lastNum << " after " << c.now - c.lastTime << " s";
  }
  // Never stored: the time defaults to now, so nothing has grown yet.
  settings.remove("last_food_time");
  // With 0 foods left there is room for 10, so the 0 below can come only from the missing time.
  settings.setInt("last_food_num", 0);
  t->setFoodNumLevel(1);
  EXPECT_EQ(t->getCurrentFoodNum(), 0);
}

// The result is min + u % (max - min), so max itself is not reached: for 3..7, u = 3 gives 6 and u
// = 4 wraps to 3. The last row is 4294967295 wide, too much for an int, so the width has to be
// taken in a wider or unsigned type.
TEST(RandUtil, IntegerRange) {
  GameTestEnv env;
  struct Case {
    int min, max;
    uint32_t u;
    int expected;
  };
  for (Case c : std::vector<Case>{{3, 7, 0, 3},
                                  {3, 7, 3, 6},
                                  {3, 7, 4, 3},
                                  {3, 7, 4294967295u, 6},
                                  {-5, 5, 7, 2},
                                  {0, 1, 12345, 0},
                                  {-2147483647 - 1, 2147483647, 4294967294u, 2147483646}}) {
    env.random().push(c.u);
    EXPECT_EQ(RandUtil::randomWithMin(c.min, c.max), c.expected) << c.min << ".." << c.max << " u " << c.u;
  }
  // Equal or inverted bounds: the lower bound, and no value is consumed.
  env.random().push(9);
  EXPECT_EQ(RandUtil::randomWithMin(4, 4), 4);
  EXPECT_EQ(RandUtil::randomWithMin(8, 2), 8);
  EXPECT_EQ(env.random().pending(), 1u);
}

// The result is min plus a whole number of hundredths, u modulo the number of steps. From 4 to 8
// there are 400 steps: 399 gives 7.99, and 4294967295 % 400 = 95 gives 4.95.
TEST(RandUtil, FloatStepsOfAHundredth) {
  GameTestEnv env;
  struct Case {
    float min, max;
    uint32_t u;
    float expected;
  };
  for (Case c : std::vector<Case>{{1.5f, 3.0f, 0, 1.5f},
                                  {1.5f, 3.0f, 199, 3.49f},
                                  {1.5f, 3.0f, 200, 1.5f},
                                  {0.0f, 3.0f, 299, 2.99f},
                                  {0.0f, 3.0f, 150, 1.5f},
                                  {4.0f, 8.0f, 399, 7.99f},
                                  {4.0f, 8.0f, 4294967295u, 4.0f + (4294967295u % 400) / 100.0f}}) {
    env.random().push(c.u);
    EXPECT_FLOAT_EQ(RandUtil::floatRandomWithMin(c.min, c.max), c.expected)
        << c.min << ".." << c.max << " u " << c.u;
  }
  EXPECT_FLOAT_EQ(RandUtil::floatRandomWithMin(2.0f, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(RandUtil::floatRandomWithMin(5.0f, 1.0f), 5.0f);
}

// The four texts are a rank below the first, one past the last, one too big for an int and the
// smallest int. The level falls back to 1 while the valid weight beside it is kept.
TEST(TolpiManager, ASavedGameAtAnImpossibleLevelPlaysOnFromRankOne) {
  for (const char* level : {"0", "99", "99999999999", "-2147483648"}) {
    SCOPED_TRACE(level);
    GameTestEnv env;
    ASSERT_EQ(runInChildProcess([level] {
                engine::ValueMap game = {{"current_level", level}, {"current_weight", "50"}};
                // The file has to be there before the first getInstance(), which reads the saved
                // game.
                ASSERT_TRUE(engine::writePlistDict(game, GameData::pathForName("game_data")));
                TolpiManager* t = TolpiManager::getInstance();
                EXPECT_EQ(t->getLevel(), 1);
                EXPECT_EQ(t->getWeight(), 50);
                // The rank ends where rank 2 begins, and growing there ranks up: nothing sticks.
                EXPECT_EQ(t->getReqWeight(), 100);
                // 50 + 60 = 110 passes the 100 where the rank ends.
                t->setWeight(GameValues::addWeight(t->getWeight(), 60));
                EXPECT_EQ(t->getRankEnd(), RankEnd::RankUp);
                EXPECT_EQ(t->levelUp(), 2);
              }),
              0);
    // Another child shows that the rank gained has replaced the bad text on disk.
    ASSERT_EQ(runInChildProcess([] { EXPECT_EQ(TolpiManager::getInstance()->getLevel(), 2); }), 0);
  }
}

// MP stops at both kMaxMp and -kMaxMp, since a balance may be negative, while a weight stops at 0
// below. changeMP() saves the clamped value.
TEST(TolpiManager, SumsOnSavedValuesStopAtTheirCeilingsInsteadOfWrapping) {
  GameTestEnv env;
  TolpiManager* t = TolpiManager::getInstance();
  t->setMp(GameValues::kMaxMp - 10);
  t->changeMP(1000);
  EXPECT_EQ(t->getMp(), GameValues::kMaxMp);
  t->changeMP(-2147483647);
  EXPECT_EQ(t->getMp(), -GameValues::kMaxMp);
  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey("current_mp"), -GameValues::kMaxMp);
  t->setGeneration(GameValues::kMaxCount);
  EXPECT_EQ(t->increaseGeneration(), GameValues::kMaxCount);

  struct Case {
    int a;
    int b;
    int weight;  // addWeight(a, b)
  } cases[] = {{10, 25, 35}, {GameValues::kMaxWeight - 5, 100, GameValues::kMaxWeight},
               {2147483647, 2147483647, GameValues::kMaxWeight}, {10, -2147483647, 0}};
  for (const Case& c : cases) EXPECT_EQ(GameValues::addWeight(c.a, c.b), c.weight) << c.a << " + " << c.b;

  // A gain is trunc(base x bonus) in single precision as always, but never past the ceiling.
  EXPECT_EQ(GameValues::weightGain(30, 1.1f), static_cast<int>(30.0f * 1.1f));
  EXPECT_EQ(GameValues::weightGain(650, 4.0f), 2600);
  EXPECT_EQ(GameValues::weightGain(2147483647, 1000.0f), GameValues::kMaxWeight);
  // Casting NaN, infinity or a float too big for int to an int is undefined in C++, so the limits
  // must apply before the cast: NaN and a negative bonus give 0, infinity the ceiling.
  EXPECT_EQ(GameValues::weightGain(100, std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(GameValues::weightGain(100, std::numeric_limits<float>::infinity()), GameValues::kMaxWeight);
  EXPECT_EQ(GameValues::weightGain(100, -2.0f), 0);
}
