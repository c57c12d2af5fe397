#pragma once
// Food power-ups ("master_data/power_up_foods.plist"): each row unlocks the food level named by its
// "food_id", which is also the food whose texts the row shows.
#include <string>

#include "engine/ref.h"
#include "engine/value.h"

class PowerUpFoodList : public engine::Ref {
 public:
  /// The one list, loaded on first use. Never destroyed.
  static PowerUpFoodList* getInstance();

  /// Number of rows.
  int getCount();
  /// The row's "food_id" (0 for a missing row).
  int getFoodIdFromSkillId(int id);
  /// "name" of the food with the row's "food_id".
  std::string getSkillNameWithId(int id);
  /// "skill_max_comment" of that food.
  std::string getSkillMaxCommentWithId(int id);
  /// 0 when the row's food level is unlocked, else the row's "price" (0 for a missing row).
  int getPriceFromId(int id);

 private:
  PowerUpFoodList();
  engine::ValueArray array_;
};
