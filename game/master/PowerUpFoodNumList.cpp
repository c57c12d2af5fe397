/*
 * Looks up the price and the food count of each food-count power-up level in a table loaded once.
 * The price comes straight from the row, without consulting the saved game, so it does not drop to
 * 0 for a level already reached.
 */
#include "master/PowerUpFoodNumList.h"

#include "engine/log.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"

PowerUpFoodNumList* PowerUpFoodNumList::getInstance() {
  static PowerUpFoodNumList* instance = new PowerUpFoodNumList();
  return instance;
}

PowerUpFoodNumList::PowerUpFoodNumList() : array_(MasterFile::loadArray("power_up_food_num")) {}

int PowerUpFoodNumList::getCount() { return static_cast<int>(array_.size()); }

int PowerUpFoodNumList::getPriceFromId(int id) {
  const engine::Value* row = ScanArray::replaceDict(array_, "id", id);
  return row ? MasterFile::intValue(*row, "price") : 0;
}

int PowerUpFoodNumList::getFoodNumFromId(int id) {
  const engine::Value* row = ScanArray::replaceDict(array_, "id", id);
  // A missing row is logged because its 0 would otherwise look like a real limit of no foods.
  if (!row) {
    engine::logf(engine::LogLevel::Warn, "master", "power_up_food_num has no row %d", id);
    return 0;
  }
  return MasterFile::intValue(*row, "num");
}
