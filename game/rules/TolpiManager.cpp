/*
 * Holds the current creature's status in memory and applies the rules that change it, taking
 * limits and rewards from the rank and food tables. The fields are loaded once from GameData and
 * go back one key at a time through the save methods. A rank change must set the level before
 * checkLevelUnlock, which works on the new rank. The rank queries only read, and getRankEnd joins
 * them into one decision.
 */
#include "rules/TolpiManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/seams.h"
#include "host/GooglePlayGameServices.h"
#include "master/PowerUpFoodNumList.h"
#include "master/TolpiList.h"
#include "rules/DeathManager.h"
#include "rules/GAManager.h"
#include "rules/LeftTimeManager.h"
#include "rules/PlayGameServicesMaster.h"
#include "save/GameData.h"
#include "save/GameValues.h"
#include "save/UserDefaultManager.h"

TolpiManager* TolpiManager::getInstance() {
  // The status is loaded while the static is being initialised, so nobody sees an unloaded one.
  // Nothing that initTolpiStatus calls may call getInstance in turn, since re-entering the
  // initialisation is undefined behaviour.
  static TolpiManager* instance = [] {
    auto* manager = new TolpiManager();
    manager->initTolpiStatus();
    return manager;
  }();
  return instance;
}

void TolpiManager::initTolpiStatus() {
  GameData* data = GameData::sharedInstance();
  level_ = data->getStatusDataFromKey("current_level");
  mp_ = data->getStatusDataFromKey("current_mp");
  eventPoint_ = data->getStatusDataFromKey("current_event_point");
  weight_ = data->getStatusDataFromKey("current_weight");
  generation_ = data->getStatusDataFromKey("current_generation");
  bonusWeight_ = data->getStatusDataFromKey("bonus_num");
  foodNumLevel_ = data->getStatusDataFromKey("food_num_level");
  maxWeight_ = data->getStatusDataFromKey("max_weight");
}

void TolpiManager::saveLevel() { setGameDataStatusDataWithKey("current_level", level_); }
void TolpiManager::saveWeight() { setGameDataStatusDataWithKey("current_weight", weight_); }
void TolpiManager::saveBonus() { setGameDataStatusDataWithKey("bonus_num", bonusWeight_); }
void TolpiManager::saveMaxWeight() { setGameDataStatusDataWithKey("max_weight", maxWeight_); }
void TolpiManager::saveMp() { setGameDataStatusDataWithKey("current_mp", mp_); }
void TolpiManager::saveEventPoint() { setGameDataStatusDataWithKey("current_event_point", eventPoint_); }
void TolpiManager::saveFoodNumlevel() { setGameDataStatusDataWithKey("food_num_level", foodNumLevel_); }

void TolpiManager::setGameDataStatusDataWithKey(std::string key, int value) {
  GameData::sharedInstance()->setStatusDataWithKey(std::move(key), value);
}

void TolpiManager::changeMP(int delta) {
  mp_ = GameValues::addMp(mp_, delta);
  saveMp();
}

void TolpiManager::reduceEventPoint() {
  // There is no lower bound here: the caller must have checked that a point is left.
  eventPoint_ -= 1;
  saveEventPoint();
  // This matters when the points drop from 3, where the clock stands at 0; below that the current
  // hour simply goes on.
  LeftTimeManager::setLeftTimeNow();
}

int TolpiManager::increaseGeneration() {
  generation_ = GameValues::addCount(generation_, 1);
  setGameDataStatusDataWithKey("current_generation", generation_);
  // Generation 51 is the first to pass, after fifty earlier creatures. Each later generation
  // repeats the unlock call, so a player who signs in late still gets it.
  if (generation_ > 50 && GooglePlayGameServices::isSignedIn()) {
    GooglePlayGameServices::unlockAchievement(PlayGameServicesMaster::getUnlockid(0).c_str());
  }
  return generation_;
}

void TolpiManager::resetTolpiStatus() {
  // Only the creature itself starts over: MP, adventure points, generation, food level and
  // heaviest weight carry on into the next life.
  level_ = 1;
  weight_ = 10;
  bonusWeight_ = 0;
  saveLevel();
  saveWeight();
  saveBonus();
}

int TolpiManager::levelUp() {
  // The top rank is not tested here; getRankEnd answers None there, so ask it first.
  level_ += 1;
  saveLevel();
  checkLevelUnlock();
  return level_;
}

int TolpiManager::levelUpWithLevel(int level) {
  level_ = level;
  saveLevel();
  checkLevelUnlock();
  return level_;
}

void TolpiManager::checkLevelUnlock() {
  GameData* data = GameData::sharedInstance();
  // This must be read before the flag is set at the end of the method, or no rank would ever count
  // as new. It also selects the reward, which the table gives separately for first and repeated
  // visits.
  bool first = !data->getTolpiDataFromID(level_);
  if (first) {
    data->setStatusDataWithKey("max_level", level_);
    GAManager::trackLevelUpEvent(level_);
  }
  int reward = TolpiList::getInstance()->getLevelupRewardFromLevel(level_, first);
  // The stash keeps the table's amount for display, while the balance takes whatever
  // GameValues::addMp makes of the sum.
  rewardMPStash_ = reward;
  mp_ = GameValues::addMp(mp_, reward);
  saveMp();
  data->setTolpiDataWithID(level_, true);
}

void TolpiManager::checkAndSetMaxWeight() {
  // An equal weight is no new record, so it is neither saved nor posted again.
  if (weight_ <= maxWeight_) return;
  maxWeight_ = weight_;
  saveMaxWeight();
  if (GooglePlayGameServices::isSignedIn()) {
    GooglePlayGameServices::updateLeaderboard(PlayGameServicesMaster::getleaderboardId(), weight_ / 10);
  }
}

int TolpiManager::getReqWeightWithLevel(int level) {
  return TolpiList::getInstance()->getRequireWeightFromLevel(level);
}

int TolpiManager::getReqWeight() {
  TolpiList* list = TolpiList::getInstance();
  int deathAt = list->getDeathAtFromLevel(level_);
  if (deathAt != 0) return deathAt;
  return list->getRequireWeightFromLevel(level_ + 1);
}

int TolpiManager::getLeftWeght() { return getReqWeight() - weight_; }

float TolpiManager::getReqWeightPercentage() {
  int r = getReqWeightWithLevel(level_);
  // The top rank has no next rank to aim at, so its span runs from r to 2 * r: with r = 5000, a
  // weight of 7500 is at 0.5.
  int e = isMaxLevel() ? 2 * r : getReqWeight();
  // A rank without a span (missing table entries) would divide by zero.
  if (e == r) return 0.0f;
  return (static_cast<float>(weight_) - static_cast<float>(r)) /
         (static_cast<float>(e) - static_cast<float>(r));
}

// Only the upper end is capped: progress 1.5 would give 1.2 and becomes 0.8, while a weight below
// the rank's start gives a negative scale.
float TolpiManager::getCurrentScale() { return std::min(0.8f * getReqWeightPercentage(), 0.8f); }

bool TolpiManager::isMaxLevel() { return level_ == TolpiList::getInstance()->getMaxLevelTolpiID(); }

bool TolpiManager::isLifeSpanDeath() { return TolpiList::getInstance()->getDeathAtFromLevel(level_) != 0; }

RankEnd TolpiManager::getRankEnd() {
  // Reaching the required weight exactly leaves 0 and already ends the rank.
  return rankEndWith(isMaxLevel(), getLeftWeght(), needShowSelectDialog(), isLifeSpanDeath());
}

bool TolpiManager::needShowSelectDialog() {
  return TolpiList::getInstance()->needShowSelectDialogByID(level_);
}

std::string TolpiManager::getLevelCompletePercentage() {
  int n = TolpiList::getInstance()->getTolpiCount();
  if (n <= 0) return "0";
  GameData* data = GameData::sharedInstance();
  int count = 0;
  for (int p = 1; p <= n; ++p) {
    // Ids 9 and 10 are skipped: positions 1 to 8 are the ids themselves, position 9 reads id 11.
    // Counting plain ids up to n would look up two wrong ranks and miss the last two.
    if (data->getTolpiDataFromID(p <= 8 ? p : p + 2)) ++count;
  }
  // The cast cuts off the fraction, so 2 of 3 ranks give "66" and 100 appears only for a complete
  // list.
  int percent = static_cast<int>(static_cast<float>(count) / static_cast<float>(n) * 100.0f);
  return std::to_string(percent);
}

std::string TolpiManager::getWeightStringWithWeight(int weight) {
  char buffer[32];
  // Both divisions truncate, so a weight is never shown heavier than it is: 1299 reads "12.9", not
  // "13.0".
  std::snprintf(buffer, sizeof buffer, "%d.%d", weight / 100, (weight / 10) % 10);
  return buffer;
}

std::string TolpiManager::getWeightString() { return getWeightStringWithWeight(weight_); }

std::string TolpiManager::getMaxWeightString() { return getWeightStringWithWeight(maxWeight_); }

int TolpiManager::currentFoodNum() {
  return PowerUpFoodNumList::getInstance()->getFoodNumFromId(foodNumLevel_);
}

int TolpiManager::getCurrentFoodNum() {
  int64_t last = UserDefaultManager::getLastFoodDate();
  // A date of 0 means that no departure was recorded, so there is no time span to grow foods in.
  if (last == 0) return 0;
  int64_t elapsed = engine::Clock::get().now() - last;
  int max = currentFoodNum();
  int room = max - UserDefaultManager::getLastFoodNum();
  // "num" is meant to lie in 1..100; outside it the interval 100 / max would be 0 or meaningless.
  if (max <= 0) return 0;
  int64_t interval = std::max(1, 100 / max);
  // With max 20 and 5 foods left, one grows every 5 s and there is room for 15: 32 s give 6, and
  // 200 s would give 40 but stop at 15.
  int64_t grown = std::min<int64_t>(elapsed / interval, room);
  // A clock set back, or more foods left on screen than the level allows, grows nothing back.
  return static_cast<int>(std::max<int64_t>(grown, 0));
}

engine::Sprite* TolpiManager::getDeathtolpi() {
  // The rank comes from DeathManager, not level_, because resetTolpiStatus puts level_ back to 1
  // and the picture must still show the creature that died.
  return engine::Sprite::create("img_dead_" + std::to_string(DeathManager::sharedInstance()->deathLevel) +
                                "-hd.png");
}
