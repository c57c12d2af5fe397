#pragma once
// The two random-number helpers, over engine::Random (uniform 32-bit values).

class RandUtil {
 public:
  /// min + (u mod (max - min)): min to max - 1. With max <= min the result is min (no draw).
  static int randomWithMin(int min, int max);
  /// min + (u mod (k x 100)) / 100 with k = ceil(max) - floor(min): steps of 0.01 from min up to
  /// min + k - 0.01 (which lies above max when min is not whole). With k <= 0 the result is min.
  static float floatRandomWithMin(float min, float max);
};
