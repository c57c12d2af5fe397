#pragma once
// Contrast of a text against what is right around its glyphs, measured on a screenshot.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace e2e {

/// Relative luminance of an sRGB colour (0 black .. 1 white), as WCAG defines it.
inline double luminance(Rgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

/// WCAG contrast ratio of two luminances (1 .. 21).
inline double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

/// A box in design units of the 640 x 1136 screen, origin bottom left, y up.
struct Box {
  double x0, y0, x1, y1;
};

struct TextContrast {
  int textPixels = 0;  // pixels of the box in the text's colour
  double ratio = 1;    // text colour against the nearly-worst of its surroundings
};

/// Finds the pixels of `box` drawn in `text` (each channel within 40), then the pixels 3 to 6
/// pixels away from them that are not text: what the glyphs stand on. The ratio is taken
/// against the 90th percentile of those towards the text's luminance, so a few stray pixels do
/// not decide it but a background that is often too close does. A text with fewer than 12
/// pixels of its colour (hidden, covered, tinted by an overlay) has ratio 1.
inline TextContrast measureText(SDL_Surface* shot, Box box, Rgb text) {
  constexpr int kColourTolerance = 40;
  constexpr int kNear = 2, kFar = 6;
  constexpr int kMinTextPixels = 12;
  TextContrast out;
  const int x0 = std::clamp(static_cast<int>(std::floor(box.x0)), 0, shot->w);
  const int x1 = std::clamp(static_cast<int>(std::ceil(box.x1)), 0, shot->w);
  const int r0 = std::clamp(static_cast<int>(std::floor(shot->h - box.y1)), 0, shot->h);
  const int r1 = std::clamp(static_cast<int>(std::ceil(shot->h - box.y0)), 0, shot->h);
  const int w = x1 - x0, h = r1 - r0;
  if (w <= 0 || h <= 0) return out;
  std::vector<Rgb> px(static_cast<std::size_t>(w) * h);
  std::vector<char> isText(px.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = pixelAt(shot, x0 + x, r0 + y);
      px[y * w + x] = c;
      const bool t = std::abs(c.r - text.r) <= kColourTolerance && std::abs(c.g - text.g) <= kColourTolerance &&
                     std::abs(c.b - text.b) <= kColourTolerance;
      isText[y * w + x] = t;
      out.textPixels += t;
    }
  }
  if (out.textPixels < kMinTextPixels) return out;
  // Chebyshev distance bands around the text through two separable max filters.
  auto dilate = [&](int r) {
    std::vector<char> rows(px.size(), 0), both(px.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r) && !rows[y * w + x]; ++k)
          rows[y * w + x] = isText[y * w + k];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r) && !both[y * w + x]; ++k)
          both[y * w + x] = rows[k * w + x];
    return both;
  };
  const std::vector<char> nearText = dilate(kNear), farText = dilate(kFar);
  std::vector<double> around;
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (farText[i] && !nearText[i]) around.push_back(luminance(px[i]));
  }
  const double lt = luminance(text);
  if (around.empty()) return out;
  std::sort(around.begin(), around.end());
  const double median = around[around.size() / 2];
  const std::size_t at = lt > median ? around.size() * 9 / 10 : around.size() / 10;
  out.ratio = contrastRatio(lt, around[std::min(at, around.size() - 1)]);
  return out;
}

}  // namespace e2e
