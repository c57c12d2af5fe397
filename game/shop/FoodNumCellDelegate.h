#pragma once
// Told by a food-count row after each completed buy.

class FoodNumCellDelegate {
 public:
  virtual ~FoodNumCellDelegate() = default;
  /// The row bought `level` (MP taken and the level saved).
  virtual void didGetSkill(int level) = 0;
};
