#pragma once
// The weighted draw of the food and adventure catalogues: r = u mod total over a cumulative array
// of frequencies, then the first index whose running sum is above r, by binary search.
#include <vector>

class CumulativeDraw {
 public:
  /// Index drawn from `cumulative` (running sums, last one = `total`) with one value of
  /// engine::Random; -1 when the array is empty. With a total of 0 or less nothing can be drawn
  /// fairly, so the first index is returned without a draw.
  static int draw(const std::vector<int>& cumulative, int total);
  /// The smallest index whose value is above `r` (the last index when none is).
  static int search(const std::vector<int>& cumulative, int r);
};
