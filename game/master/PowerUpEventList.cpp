/*
 * Answers price, text and survival-chance questions about the adventure power-ups. The table
 * supplies only the row count and prices; texts and chances come from EventManager, and the unlock
 * state and death counts from the saved game. This works without any translation because a row id
 * is also the adventure id.
 */
#include "master/PowerUpEventList.h"

#include "master/EventManager.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"
#include "rules/NumberUtil.h"
#include "save/GameData.h"

PowerUpEventList* PowerUpEventList::getInstanc() {
  static PowerUpEventList* instance = new PowerUpEventList();
  return instance;
}

PowerUpEventList::PowerUpEventList() : array_(MasterFile::loadArray("power_up_events")) {}

int PowerUpEventList::getCount() { return static_cast<int>(array_.size()); }

// The unlock flag is tested first, so an unlocked adventure costs 0 whatever its row says. A
// result of 0 can thus mean unlocked, priced at 0 or no such row.
int PowerUpEventList::getPriceFromId(int id) {
  if (GameData::sharedInstance()->getEventIsUnlockFromID(id)) return 0;
  const engine::Value* row = ScanArray::replaceDict(array_, "id", id);
  return row ? MasterFile::intValue(*row, "price") : 0;
}

std::string PowerUpEventList::getSkillNameWithId(int id) {
  return EventManager::getInstance()->getObjectWithId(id)->getSkillName();
}

std::string PowerUpEventList::getSkillMaxCommentWithId(int id) {
  return EventManager::getInstance()->getObjectWithId(id)->getSkillMaxComment();
}

// The stored death count selects the adventure's current death chance, which NumberUtil turns into
// survival text.
std::string PowerUpEventList::getBeforePerWithId(int id) {
  EventManager* events = EventManager::getInstance();
  int count = GameData::sharedInstance()->getEventDeathCountDataFromID(id);
  return NumberUtil::getLivePercentage(events->getDeathFreqWithEvent(events->getObjectWithId(id), count));
}
