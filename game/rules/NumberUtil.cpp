/*
 * Turns a per-mille death chance into survival text, dropping the decimal for whole percents: 120
 * gives "88", 125 gives 875 / 10, "87.5".
 */
#include "rules/NumberUtil.h"

#include <cstdio>

std::string NumberUtil::getLivePercentage(int freq) {
  char buffer[48];
  // 64 bits: 1000 - freq cannot overflow whatever a caller passes.
  const long long live = 1000LL - freq;
  if (freq % 10 == 0) {
    std::snprintf(buffer, sizeof buffer, "%lld", live / 10);
  } else {
    float percent = static_cast<float>(live) / 10.0f;
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(percent));
  }
  return buffer;
}
