#pragma once
// Scale actions measured from the creature's current growth offset.
#include "engine/action_interval.h"

class TolpiScale {
 public:
  /// A new autoreleased scale-to over `duration` seconds to `scale` + the current growth offset
  /// (TolpiManager::getCurrentScale()), taken now.
  static engine::ScaleTo* createWithCurrentScale(float duration, float scale);
};
