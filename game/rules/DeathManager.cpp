/*
 * Carries out everything that follows a death, with updateStatusData as the entry point. It first
 * reads the state as it was at the moment of death into the public record fields, then changes the
 * saved flags and counts, and last resets the creature for the next generation. The order is
 * essential, since several steps read values that later steps overwrite. The range of the death id
 * decides whether a food, an adventure or a fixed outcome supplies the survival chances.
 */
#include "rules/DeathManager.h"

#include "host/GooglePlayGameServices.h"
#include "master/DeathBonusList.h"
#include "master/DeathList.h"
#include "master/EventManager.h"
#include "master/FoodManager.h"
#include "master/MasterFile.h"
#include "master/TolpiList.h"
#include "rules/GAManager.h"
#include "rules/NumberUtil.h"
#include "rules/PlayGameServicesMaster.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"
#include "save/UserDefaultManager.h"

namespace {

// In hundredths of a kilogram, so 200,000 kg; the weight must exceed it.
constexpr int kHeavyDeathWeight = 20000000;

// Converts a multiplier to the percentage above 100, dropping any fraction: 1.5 gives 50.
int bonusPercent(float bonus) { return static_cast<int>(bonus * 100.0f - 100.0f); }

}  // namespace

DeathManager* DeathManager::sharedInstance() {
  // The lambda runs once, so init has finished before any caller receives the manager.
  static DeathManager* instance = [] {
    auto* manager = new DeathManager();
    manager->init();
    return manager;
  }();
  return instance;
}

void DeathManager::updateStatusData(int deathId) {
  GameData* data = GameData::sharedInstance();
  TolpiManager* tolpi = TolpiManager::getInstance();
  // The achievement check and the record both have to precede deathLevelUp. It sets the food flag
  // and raises the adventure count they read, so a first food death would otherwise pass as a
  // repeat.
  unlockAchievement99per(deathId);
  setDeathInfoWithDeathID(deathId);
  deathLevelUp(deathId);
  // Has to run before the reset, because the reward depends on the rank at death.
  increaseMP();
  // Tested before the flag is set below, so the latest-death id and the unlock event are handled
  // only for a newly discovered cause.
  if (!data->getDeathDataFromID(deathId)) {
    UserDefaultManager::setLatestDeathID(deathId);
    GAManager::trackDeathUnlockEvent(deathId);
  }
  data->setDeathDataWithID(deathId, true);
  if (tolpi->getWeight() > kHeavyDeathWeight && GooglePlayGameServices::isSignedIn()) {
    GooglePlayGameServices::unlockAchievement(PlayGameServicesMaster::getUnlockid(2).c_str());
  }
  // From here on the old level and weight are gone; anything that needs them belongs above.
  tolpi->resetTolpiStatus();
  tolpi->increaseGeneration();
  GAManager::trackDeathCount();
}

void DeathManager::setDeathInfoWithDeathID(int deathId) {
  GameData* data = GameData::sharedInstance();
  TolpiManager* tolpi = TolpiManager::getInstance();
  TolpiList* ranks = TolpiList::getInstance();
  deathLevel = tolpi->getLevel();
  deathWeight = tolpi->getWeight();
  deathWeightString = tolpi->getWeightString();
  deathRankName = ranks->getRankNameFromLevel(deathLevel);
  deathMP = ranks->getDeathRewardFromLevel(deathLevel);
  const engine::Value* cause = DeathList::sharedInstance()->getDicFromID(deathId);
  deathName = cause ? MasterFile::textValue(*cause, "name") : std::string();

  bool discovered = data->getDeathDataFromID(deathId);
  // The ranges are tested from the highest down, so each branch needs only its lower bound. Old
  // age shows 0 before and after: discovering it does not prevent it.
  if (deathId >= 301) {
    hasSurviveChange = true;
    beforePer = "0";
    afterPer = "0";
    isNewDeath = !discovered;
  } else if (deathId >= 201) {
    // A hazard goes from 0 to 100 because discovering it ends it, which the didDeathBy queries
    // report.
    hasSurviveChange = true;
    beforePer = "0";
    afterPer = "100";
    isNewDeath = !discovered;
  } else if (deathId >= 101) {
    FoodModel* food = FoodManager::getInstance()->getObjectWithDeathId(deathId);
    // For foods the saved "has killed" flag, not the discovered flag, decides whether the death is
    // new. On a repeat both texts are still filled, but hasSurviveChange is false.
    bool lowered = data->getFoodStatusFromID(food->getFoodId());
    isNewDeath = !lowered;
    hasSurviveChange = !lowered;
    beforePer = getDeathPerFromDeathFreq(food->getDeathFreqBefore());
    afterPer = getDeathPerFromDeathFreq(food->getDeathFreqAfter());
  } else {
    EventManager* events = EventManager::getInstance();
    EventModel* event = events->getObjectWithDeathId(deathId);
    int count = data->getEventDeathCountDataFromID(event->getEventID());
    isNewDeath = count == 0;
    // The chance changes on the first three deaths. With count 1 the texts use counts 1 and 2;
    // from count 2 on, the later figure is the fixed "99".
    hasSurviveChange = count < 3;
    beforePer = getDeathPerFromDeathFreq(events->getDeathFreqWithEvent(event, count));
    afterPer = count >= 2 ? "99" : getDeathPerFromDeathFreq(events->getDeathFreqWithEvent(event, count + 1));
  }

  if (isNewDeath) {
    // This cause is not marked yet, so `known` leaves it out and known + 1 includes it: with 4
    // known causes, the bonuses for 4 and 5 are shown. On a repeated cause both fields keep their
    // earlier values.
    int known = DeathList::sharedInstance()->getDeathUnlockCount();
    DeathBonusList* bonus = DeathBonusList::sharedInstance();
    bonusPer = bonusPercent(bonus->getBonusWithCount(known));
    nextBonusPer = bonusPercent(bonus->getBonusWithCount(known + 1));
  }
}

// Ids above 200 have no chance to lower and only trigger the refreshes.
void DeathManager::deathLevelUp(int deathId) {
  GameData* data = GameData::sharedInstance();
  if (deathId >= 101 && deathId <= 200) {
    FoodModel* food = FoodManager::getInstance()->getObjectWithDeathId(deathId);
    // A cause the catalogue lacks has no food whose chance could be lowered.
    if (food->getFoodId() != 0) data->setFoodStatusWithID(food->getFoodId(), true);
  } else if (deathId <= 100) {
    EventModel* event = EventManager::getInstance()->getObjectWithDeathId(deathId);
    if (event->getEventID() != 0) {
      int count = data->getEventDeathCountDataFromID(event->getEventID());
      // The count climbs 0, 1, 2, 3 and stays at 3, in line with the `count < 3` test in
      // setDeathInfoWithDeathID.
      if (count <= 2) data->setEventDeathCountDataWithID(event->getEventID(), count + 1);
    }
  }
  // The refreshes come last so that the lists are rebuilt from the data just saved.
  FoodManager::getInstance()->refresh();
  EventManager::getInstance()->refresh();
}

void DeathManager::increaseMP() {
  TolpiManager* tolpi = TolpiManager::getInstance();
  // The same table value that setDeathInfoWithDeathID stored in deathMP, so the amount shown
  // matches the amount paid.
  tolpi->changeMP(TolpiList::getInstance()->getDeathRewardFromLevel(tolpi->getLevel()));
  GameData::sharedInstance()->setTolpiDataWithID(tolpi->getLevel(), true);
}

void DeathManager::unlockAchievement99per(int deathId) {
  if (deathId < 101 || deathId > 198) return;
  FoodModel* food = FoodManager::getInstance()->getObjectWithDeathId(deathId);
  // The flag is set by an earlier death from the same food, so the first such death stops here and
  // the second can unlock.
  if (food->getFoodId() == 0 || !GameData::sharedInstance()->getFoodStatusFromID(food->getFoodId())) return;
  if (!GooglePlayGameServices::isSignedIn()) return;
  GooglePlayGameServices::unlockAchievement(PlayGameServicesMaster::getUnlockid(1).c_str());
}

std::string DeathManager::getDeathPerFromDeathFreq(int freq) { return NumberUtil::getLivePercentage(freq); }

// These read the discovered flag that updateStatusData sets, so each turns true with the first
// recorded death of that cause.
bool DeathManager::didDeathByTapping() { return GameData::sharedInstance()->getDeathDataFromID(201); }
bool DeathManager::didDeathByFlash() { return GameData::sharedInstance()->getDeathDataFromID(202); }
bool DeathManager::didDeathByShake() { return GameData::sharedInstance()->getDeathDataFromID(203); }
bool DeathManager::didDeathByDarkness() { return GameData::sharedInstance()->getDeathDataFromID(204); }
