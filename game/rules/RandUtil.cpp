/*
 * Maps one 32-bit draw onto a range by its remainder, returning the minimum without a draw when
 * the range is unusable.
 */
#include "rules/RandUtil.h"

#include <cmath>
#include <cstdint>

#include "engine/seams.h"

int RandUtil::randomWithMin(int min, int max) {
  if (max <= min) return min;
  // The span can exceed INT_MAX (e.g. INT_MIN..INT_MAX); it always fits 32 bits unsigned.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint32_t r = engine::Random::get().next();
  return static_cast<int>(static_cast<int64_t>(min) + (r % span));
}

float RandUtil::floatRandomWithMin(float min, float max) {
  double k = std::ceil(static_cast<double>(max)) - std::floor(static_cast<double>(min));
  // The negated test also catches NaN. The upper limit keeps the step count in 32 bits: 40000000 *
  // 100 is 4000000000, below 4294967296.
  if (!(k >= 1.0) || k > 40000000.0) return min;
  uint32_t steps = static_cast<uint32_t>(static_cast<int64_t>(k) * 100);
  uint32_t r = engine::Random::get().next();
  return min + static_cast<float>(r % steps) / 100.0f;
}
