#pragma once
// The bobbing "go on" arrow of the cut-ins and their closing boxes: "icon_arrow_down.png"
// sliding down to a low point over kMoveSeconds, then jumping back up, for ever.
#include "engine/geometry.h"
#include "engine/sprite.h"

class DownArrow {
 public:
  /// Seconds of one slide down.
  static constexpr float kMoveSeconds = 0.5f;
  /// The picture of the arrow.
  static constexpr const char* kImage = "icon_arrow_down.png";

  /// The arrow at `start`, sliding to `low` over kMoveSeconds, jumping to `back`, and again.
  /// Autoreleased; null (logged by the sprite) when the picture is missing.
  static engine::Sprite* create(engine::Vec2 start, engine::Vec2 low, engine::Vec2 back);
  /// The usual form: at (x, top), sliding to (x, low), jumping back to (x, top).
  static engine::Sprite* create(float x, float top, float low);
};
