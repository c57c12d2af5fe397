/*
 * Picks a rank's outcome by early returns, so the order of the tests is the precedence.
 */
#include "rules/RankEnd.h"

RankEnd rankEndWith(bool isMaxLevel, int leftWeight, bool endsInLifeChoice, bool endsInOldAge) {
  if (isMaxLevel || leftWeight > 0) return RankEnd::None;
  if (endsInLifeChoice) return RankEnd::LifeChoice;
  if (endsInOldAge) return RankEnd::OldAge;
  return RankEnd::RankUp;
}
