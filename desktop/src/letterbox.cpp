/*
 * Scales a design picture evenly to fit an output, centres it between borders, and maps pointer
 * positions back onto it. A position passes first through windowToOutput and then through a box
 * made by fit, which yields design units with y pointing up.
 */
#include "desktop/letterbox.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Letterbox Letterbox::fit(engine::Size design, int outputW, int outputH) {
  Letterbox b;
  b.designWidth = design.width;
  b.designHeight = design.height;
  // The tighter side decides: a 320x480 design on a 1000x960 output gets min(3.125, 2) = 2, so the
  // view is 640x960 with viewX 180.
  float scale =
      std::min(static_cast<float>(outputW) / design.width, static_cast<float>(outputH) / design.height);
  // Written negated so that NaN fails too; toDesignClamped divides by scale.
  if (!(scale > 0)) scale = 1;
  b.scale = scale;
  b.viewW = static_cast<int>(std::lround(design.width * scale));
  b.viewH = static_cast<int>(std::lround(design.height * scale));
  b.viewX = (outputW - b.viewW) / 2;
  b.viewY = (outputH - b.viewH) / 2;
  return b;
}

std::optional<engine::Vec2> Letterbox::toDesign(engine::Vec2 p) const {
  if (p.x < static_cast<float>(viewX) || p.y < static_cast<float>(viewY) ||
      p.x >= static_cast<float>(viewX + viewW) || p.y >= static_cast<float>(viewY + viewH)) {
    return std::nullopt;
  }
  return toDesignClamped(p);
}

engine::Vec2 Letterbox::toDesignClamped(engine::Vec2 p) const {
  const float x = (p.x - static_cast<float>(viewX)) / scale;
  const float y = designHeight - (p.y - static_cast<float>(viewY)) / scale;
  return {std::clamp(x, 0.0f, designWidth), std::clamp(y, 0.0f, designHeight)};
}

engine::Vec2 windowToOutput(engine::Vec2 w, int windowW, int windowH, int outputW, int outputH) {
  if (windowW <= 0 || windowH <= 0) return w;
  return {w.x * static_cast<float>(outputW) / static_cast<float>(windowW),
          w.y * static_cast<float>(outputH) / static_cast<float>(windowH)};
}

}  // namespace desktop
