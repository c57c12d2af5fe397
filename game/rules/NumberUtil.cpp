#include "rules/NumberUtil.h"

#include <cstdio>

std::string NumberUtil::getLivePercentage(int freq) {
  char buffer[32];
  if (freq % 10 == 0) {
    std::snprintf(buffer, sizeof buffer, "%d", (1000 - freq) / 10);
  } else {
    float percent = static_cast<float>(1000 - freq) / 10.0f;
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(percent));
  }
  return buffer;
}
