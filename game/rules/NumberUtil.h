#pragma once
// Survival-chance texts.
#include <string>

class NumberUtil {
 public:
  /// The survival chance (1000 - freq) / 10 percent for a death chance in per mille, without the
  /// percent sign: "%d" when freq is a multiple of 10 ("97"), else "%.1f" ("97.5").
  static std::string getLivePercentage(int freq);
};
