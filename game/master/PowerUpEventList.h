#pragma once
// Adventure power-ups ("master_data/power_up_events.plist"): the row id is the adventure it unlocks.
#include <string>

#include "engine/ref.h"
#include "engine/value.h"

class PowerUpEventList : public engine::Ref {
 public:
  /// The one list, loaded on first use. Never destroyed.
  static PowerUpEventList* getInstanc();

  /// Number of rows.
  int getCount();
  /// 0 when the adventure is already unlocked, else the row's "price" (0 for a missing row).
  int getPriceFromId(int id);
  /// The adventure's "skill_name".
  std::string getSkillNameWithId(int id);
  /// The adventure's "skill_max_comment".
  std::string getSkillMaxCommentWithId(int id);
  /// The adventure's survival chance for its stored death count, as percent text.
  std::string getBeforePerWithId(int id);

 private:
  PowerUpEventList();
  engine::ValueArray array_;
};
