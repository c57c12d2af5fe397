#pragma once
// Food-count power-ups ("master_data/power_up_food_num.plist"): the row id is the level of
// "food_num_level", "num" the most foods on the home screen at that level.
#include "engine/ref.h"
#include "engine/value.h"

class PowerUpFoodNumList : public engine::Ref {
 public:
  /// The one list, loaded on first use. Never destroyed.
  static PowerUpFoodNumList* getInstance();

  /// Number of rows.
  int getCount();
  /// The row's "price" (0 for a missing row).
  int getPriceFromId(int id);
  /// The row's "num" (0 for a missing row).
  int getFoodNumFromId(int id);

 private:
  PowerUpFoodNumList();
  engine::ValueArray array_;
};
