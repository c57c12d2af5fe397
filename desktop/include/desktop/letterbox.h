#pragma once
// Window pixels to design units: the inverse of the renderer's show-all fit.
#include <optional>

#include "engine/geometry.h"

namespace desktop {

/// The show-all fit of a design size into an output of pixels, as the renderer draws it: uniform
/// scale, the view rounded to whole pixels and centred, black borders around it.
struct Letterbox {
  float scale = 1;
  int viewX = 0, viewY = 0, viewW = 0, viewH = 0;  ///< pixels, from the top left
  float designWidth = 0, designHeight = 0;

  /// `outputW` x `outputH` are the renderer's output pixels (the drawable size).
  static Letterbox fit(engine::Size design, int outputW, int outputH);

  /// Output pixel (x right, y down) -> design point (origin bottom left, y up). Points in the
  /// borders give nullopt: a touch that begins there is dropped.
  std::optional<engine::Vec2> toDesign(engine::Vec2 pixels) const;
  /// Like toDesign, but a point in the borders is moved to the nearest edge of the design
  /// screen: a touch already down that strays into a border stays on the screen's edge.
  engine::Vec2 toDesignClamped(engine::Vec2 pixels) const;
};

/// Window coordinates (what mouse events report) -> output pixels. The two differ on high-DPI
/// displays, where the drawable is larger than the window.
engine::Vec2 windowToOutput(engine::Vec2 window, int windowW, int windowH, int outputW, int outputH);

}  // namespace desktop
