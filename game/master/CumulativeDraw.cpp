/*
 * Makes a weighted random pick from running sums: draw() reduces a random number to the range 0 to
 * total - 1, and search() finds the entry whose share contains it.
 */
#include "master/CumulativeDraw.h"

#include <cstdint>

#include "engine/seams.h"

int CumulativeDraw::draw(const std::vector<int>& cumulative, int total) {
  if (cumulative.empty()) return -1;
  if (total <= 0) return 0;
  uint32_t u = engine::Random::get().next();
  int r = static_cast<int>(u % static_cast<uint32_t>(total));
  // Tested after the random number is taken, so a list of one uses up a value just as a longer
  // list does.
  if (cumulative.size() == 1) return 0;
  return search(cumulative, r);
}

int CumulativeDraw::search(const std::vector<int>& cumulative, int r) {
  int lo = 0;
  int hi = static_cast<int>(cumulative.size()) - 1;
  int found = hi;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    // Strictly above: with sums 5, 5, 8, r = 4 gives index 0 and r = 5 gives index 2. The middle
    // entry adds nothing to the sum and is never picked.
    if (cumulative[mid] > r) {
      found = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return found;
}
