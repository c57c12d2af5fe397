#pragma once
// Told by a power-up row after each completed buy.

class SkillCellDelegate {
 public:
  virtual ~SkillCellDelegate() = default;
  /// A row bought its power-up (MP already taken, the flag saved, the catalogue refreshed).
  virtual void didGetSkill() = 0;
};
