/*
 * Answers price and text questions about the food power-ups. A row id is not a food id here: each
 * query first maps the row to its "food_id", then asks FoodManager for the texts or the saved game
 * for the unlock state.
 */
#include "master/PowerUpFoodList.h"

#include "master/FoodManager.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"
#include "save/GameData.h"

PowerUpFoodList* PowerUpFoodList::getInstance() {
  static PowerUpFoodList* instance = new PowerUpFoodList();
  return instance;
}

PowerUpFoodList::PowerUpFoodList() : array_(MasterFile::loadArray("power_up_foods")) {}

int PowerUpFoodList::getCount() { return static_cast<int>(array_.size()); }

int PowerUpFoodList::getFoodIdFromSkillId(int id) {
  const engine::Value* row = ScanArray::replaceDict(array_, "id", id);
  return row ? MasterFile::intValue(*row, "food_id") : 0;
}

// A missing row maps to food id 0; if the catalogue has no such food, FoodManager returns a blank
// record and the name is empty.
std::string PowerUpFoodList::getSkillNameWithId(int id) {
  return FoodManager::getInstance()->getObjectWithId(getFoodIdFromSkillId(id))->getName();
}

std::string PowerUpFoodList::getSkillMaxCommentWithId(int id) {
  return FoodManager::getInstance()->getObjectWithId(getFoodIdFromSkillId(id))->getSkillMaxComment();
}

// The row has to be found before the unlock test, because the flag is stored under the row's
// "food_id", not under `id`.
int PowerUpFoodList::getPriceFromId(int id) {
  const engine::Value* row = ScanArray::replaceDict(array_, "id", id);
  if (!row) return 0;
  if (GameData::sharedInstance()->getFoodIsUnlockFromID(MasterFile::intValue(*row, "food_id"))) return 0;
  return MasterFile::intValue(*row, "price");
}
