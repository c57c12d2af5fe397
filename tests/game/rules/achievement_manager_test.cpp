/*
 * Drives the fever and tap counters, the configured identifiers and the event tracking, and
 * compares what reaches a recording host with fixed expectations. For the counters, a stored count
 * goes into GameData, the achievement manager raises it by one, and the host's log tells whether
 * an unlock went out. GameTestEnv is built before the managers are used, and the threshold cases
 * each run in a child process so that one case's singletons do not carry over into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/ChildProcess.h"
#include "game/support/GameTestEnv.h"
#include "rules/AchievementManager.h"
#include "rules/GAManager.h"
#include "rules/PlayGameServicesMaster.h"
#include "save/GameData.h"

TEST(AchievementManager, CounterThresholds) {
  struct Case {
    bool fever;
    int stored;
    std::vector<bool> unlockPerStep;  // after each increment
  };
  // An unlock needs a count strictly above the limit: starting from 98 fevers, 100 stays silent
  // and 101 reports. It is sent again on later increments, as 102 shows.
  std::vector<Case> cases = {
      {true, 98, {false, false, true, true}},     // 99, 100, 101, 102
      {false, 2998, {false, false, true, true}},  // 2999, 3000, 3001, 3002
      {true, 0, {false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runInChildProcess([&c] {
                GameTestEnv env;
                env.host().setSignedIn(false);  // the counters do not ask
                const char* key = c.fever ? "fever_count" : "tap_count";
                const std::string id = c.fever ? "ach-fever-100" : "ach-tap-3000";
                GameData::sharedInstance()->setStatusDataWithKey(key, c.stored);
                AchievementManager* a = AchievementManager::sharedInstance();
                for (std::size_t i = 0; i < c.unlockPerStep.size(); ++i) {
                  // Without this clear, the unlock sent at 101 would still be in the log at 102
                  // and would hide a missing repeat.
                  env.host().clear();
                  c.fever ? a->incrementFeverCount() : a->incrementTapCount();
                  int expectedCount = c.stored + static_cast<int>(i) + 1;
                  EXPECT_EQ(env.host().called("unlockAchievement", {id}), c.unlockPerStep[i])
                      << key << " " << expectedCount;
                  EXPECT_EQ(env.host().count("googlePlayGameServicesIsSignedIn"), 0);
                  EXPECT_EQ(GameData::sharedInstance()->getStatusDataFromKey(key), expectedCount);
                }
              }),
              0);
  }
}

TEST(AchievementManager, CountersLoadAndNeverReset) {
  GameTestEnv env;
  GameData::sharedInstance()->setStatusDataWithKey("fever_count", 7);
  GameData::sharedInstance()->setStatusDataWithKey("tap_count", 70);
  AchievementManager* a = AchievementManager::sharedInstance();
  EXPECT_EQ(a->getFeverCount(), 7);
  EXPECT_EQ(a->getTapCount(), 70);
  a->incrementTapCount();
  EXPECT_EQ(runInChildProcess([] { EXPECT_EQ(AchievementManager::sharedInstance()->getTapCount(), 71); }), 0);
}

TEST(PlayGameServicesMaster, IdentifiersFromTheConfiguration) {
  GameTestEnv env;
  std::vector<std::string> expected = {"ach-death-50", "ach-death-99per", "ach-death-200mg", "ach-fever-100",
                                       "ach-tap-3000"};
  // The index is the position in the expected list, 0 to 4. The neighbours on both sides of that
  // range give an empty string.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PlayGameServicesMaster::getUnlockid(i), expected[i]) << i;
  EXPECT_EQ(PlayGameServicesMaster::getUnlockid(5), "");
  EXPECT_EQ(PlayGameServicesMaster::getUnlockid(-1), "");
  EXPECT_EQ(PlayGameServicesMaster::getleaderboardId(), "board-max-weight");
}

TEST(GAManager, EventsAndTheirTexts) {
  GameTestEnv env;
  GAManager::trackLevelUpEvent(4);
  GAManager::trackDeathUnlockEvent(203);
  GAManager::trackDeathCount();
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit in a
  // 32-bit int.
  GAManager::trackDeathUnlockEvent(-2147483647 - 1);
  std::vector<std::string> calls;
  for (const auto& call : env.host().calls()) calls.push_back(call.str());
  EXPECT_EQ(calls, (std::vector<std::string>{"trackEvent(level_up, 4, 4, 1)",
                                             "trackEvent(death_unlock, 203, 203, 1)",
                                             "trackEvent(death_count, death_count, death_count, 1)",
                                             "trackEvent(death_unlock, -2147483648, -2147483648, 1)"}));
}
