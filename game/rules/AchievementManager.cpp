/*
 * Counts fever starts and taps, and requests an achievement once a counter passes its threshold.
 * Both counters are read from the saved game once, at construction; after that the copies in
 * memory lead and are written back at each increment. A value stored under the same keys from
 * elsewhere would be overwritten by the next increment.
 */
#include "rules/AchievementManager.h"

#include "host/GooglePlayGameServices.h"
#include "rules/PlayGameServicesMaster.h"
#include "save/GameData.h"
#include "save/GameValues.h"

AchievementManager* AchievementManager::sharedInstance() {
  static AchievementManager* instance = new AchievementManager();
  return instance;
}

AchievementManager::AchievementManager() {
  GameData* data = GameData::sharedInstance();
  feverCount_ = data->getStatusDataFromKey("fever_count");
  tapCount_ = data->getStatusDataFromKey("tap_count");
}

void AchievementManager::incrementFeverCount() {
  feverCount_ = GameValues::addCount(feverCount_, 1);
  // The test is strict: the 100th fever start does nothing and the 101st sends the unlock.
  if (feverCount_ > 100)
    GooglePlayGameServices::unlockAchievement(PlayGameServicesMaster::getUnlockid(3).c_str());
  GameData::sharedInstance()->setStatusDataWithKey("fever_count", feverCount_);
}

void AchievementManager::incrementTapCount() {
  tapCount_ = GameValues::addCount(tapCount_, 1);
  // Nothing remembers that the unlock was sent, so it goes out at tap 3001 and again at each later
  // one.
  if (tapCount_ > 3000)
    GooglePlayGameServices::unlockAchievement(PlayGameServicesMaster::getUnlockid(4).c_str());
  GameData::sharedInstance()->setStatusDataWithKey("tap_count", tapCount_);
}
