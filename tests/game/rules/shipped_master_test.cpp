// The rules over the master files the asset pipeline ships (skipped until the pipeline has run).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/support/GameTestEnv.h"
#include "master/DeathBonusList.h"
#include "master/DeathList.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/MasterFile.h"
#include "master/PowerUpFoodList.h"
#include "master/PowerUpFoodNumList.h"
#include "master/TolpiList.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"

namespace {

bool shipped() {
  return std::filesystem::exists(std::string(TOLPI_ASSETS_DIR) + "/master_data/tolpi_list.plist");
}

}  // namespace

TEST(ShippedMaster, ANewPlayerLivesAndDiesThroughEveryRank) {
  if (!shipped()) GTEST_SKIP() << "no built master files in " << TOLPI_ASSETS_DIR;
  GameTestEnv env(TOLPI_ASSETS_DIR);
  GameData* data = GameData::sharedInstance();
  TolpiManager* t = TolpiManager::getInstance();
  TolpiList* ranks = TolpiList::getInstance();
  EXPECT_EQ(ranks->getTolpiCount(), 9);
  EXPECT_EQ(ranks->getMaxLevelTolpiID(), 11);
  EXPECT_TRUE(data->getTolpiDataFromID(1));
  EXPECT_GT(t->currentFoodNum(), 0);
  EXPECT_LE(t->currentFoodNum(), 100);

  // Every rank below the top ends somewhere, and the progress through it is a real fraction.
  for (int level : {1, 2, 3, 4, 5, 6, 7, 8}) {
    t->setLevel(level);
    int end = t->getReqWeight();
    EXPECT_GT(end, t->getReqWeightWithLevel(level)) << "rank " << level;
    t->setWeight(end);
    EXPECT_FLOAT_EQ(t->getReqWeightPercentage(), 1.0f) << "rank " << level;
  }

  // Draws over the first foods and the first adventure, and a death of every food of level 1.
  FoodManager* foods = FoodManager::getInstance();
  ASSERT_FALSE(foods->getCurrentList().empty());
  std::set<int> seen;
  for (uint32_t u = 0; u < static_cast<uint32_t>(foods->getTotal()); ++u) {
    env.random().push(u);
    seen.insert(foods->getRandomFood()->getFoodId());
  }
  EXPECT_EQ(seen.size(), foods->getCurrentList().size()) << "every available food can be drawn";
  ASSERT_NE(EventManager::getInstance()->getRandomObject(), nullptr);

  for (const auto& food : std::vector<engine::RefPtr<FoodModel>>(foods->getCurrentList())) {
    t->setLevel(2);
    t->setWeight(500);
    DeathManager::sharedInstance()->updateStatusData(food->getDeathID());
    EXPECT_FALSE(DeathManager::sharedInstance()->deathName.empty()) << food->getDeathID();
    EXPECT_TRUE(data->getFoodStatusFromID(food->getFoodId()));
  }
  // The bonus table covers one step past the discovered causes.
  int known = DeathList::sharedInstance()->getDeathUnlockCount();
  EXPECT_NE(DeathBonusList::sharedInstance()->getDicFromID(known + 1), nullptr);
  EXPECT_NE(DeathBonusList::sharedInstance()->getDicFromID(DeathList::sharedInstance()->getCount() + 1),
            nullptr);

  // The food power-ups name foods, and the food-count rows stay within 1..100.
  PowerUpFoodList* foodRows = PowerUpFoodList::getInstance();
  for (int id = 1; id <= foodRows->getCount(); ++id)
    EXPECT_FALSE(foodRows->getSkillNameWithId(id).empty()) << id;
  PowerUpFoodNumList* numRows = PowerUpFoodNumList::getInstance();
  for (int id = 1; id <= numRows->getCount(); ++id) {
    EXPECT_GE(numRows->getFoodNumFromId(id), 1) << id;
    EXPECT_LE(numRows->getFoodNumFromId(id), 100) << id;
  }
}
