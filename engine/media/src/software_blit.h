#pragma once
// Internal to the media backend: the software renderer's own copies and filled rectangles,
// written straight into 32-bit pixels. SDL's software renderer makes a temporary surface for
// every flipped copy and for every scaled copy with blending or modulation, and blends through a
// generic per-pixel loop; these loops allocate nothing per call (their row buffers grow to the
// widest copy once) and are built so the compiler vectorises them.
//
// Blending follows SDL's own formulas with exact division by 255: modulation c * m / 255, colour
// premultiplied by alpha, "blend" d = s + d * (255 - a) / 255 (alpha alike), "add"
// d = min(255, s + d) with the destination's alpha kept. SDL's optimised blitters round some of
// these differently (by at most 2 per channel in the cases the tests compare).
#include <cstdint>
#include <vector>

namespace engine::media {

/// 32-bit pixels to draw into. `swapRB`: the format stores blue in the lowest byte (B, G, R, A in
/// memory, SDL's ARGB8888 / XRGB8888); otherwise R, G, B, A in memory (RGBA32).
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitchPixels = 0;
  int width = 0, height = 0;
  bool swapRB = false;
};

/// RGBA32 pixels to copy from (R, G, B, A in memory).
struct PixelSource {
  const uint32_t* pixels = nullptr;
  int pitchPixels = 0;
  int width = 0, height = 0;
};

/// Pixels that may change: [x0, x1) x [y0, y1), already inside the target.
struct PixelClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class BlitMode : uint8_t { Replace, Blend, Add };

/// Bit 0: mirror left-right, bit 1: mirror top-bottom (SDL's flip values).
constexpr uint8_t kBlitFlipX = 1, kBlitFlipY = 2;

class SoftwareBlitter {
 public:
  /// Copies source texels [sx, sx + sw) x [sy, sy + sh) onto the destination rectangle
  /// (dx, dy, dw, dh), nearest texel at each pixel centre (1:1 when the sizes agree), mirrored
  /// by `flip`, modulated by `modulate` (r, g, b, a bytes in memory order), limited to `clip`.
  /// The mapping does not depend on the clip, so a picture partly off screen keeps its texels.
  void copy(const PixelTarget& dst, const PixelClip& clip, const PixelSource& src, int dx, int dy, int dw,
            int dh, int sx, int sy, int sw, int sh, uint8_t flip, uint32_t modulate, BlitMode mode);
  /// A turned quad of one picture: corners (x[i], y[i]) in output pixels, in the order of the
  /// two triangles (0 1 2) (0 2 3), at texture coordinates (u[i], v[i]) from 0 to 1. Drawn as
  /// SDL's software rasteriser draws those two triangles: corners cut to whole pixels toward
  /// zero, pixel centres inside by the top-left rule; the corners' texels are their coordinates
  /// times the picture's size cut to whole texels (a triangle's largest one less one), and each
  /// pixel's texel is interpolated from them (rounded down), kept inside what the corners span.
  void turnedQuad(const PixelTarget& dst, const PixelClip& clip, const PixelSource& src, const float x[4],
                  const float y[4], const float u[4], const float v[4], uint32_t modulate, BlitMode mode);
  /// Fills the rectangle (x, y, w, h) with `color` (r, g, b, a bytes in memory order).
  void fill(const PixelTarget& dst, const PixelClip& clip, int x, int y, int w, int h, uint32_t color,
            BlitMode mode);

 private:
  std::vector<int> columns_;  // source column of each destination column of one copy
  std::vector<uint32_t> row_;  // one gathered source row (scaled or mirrored copies)
};

}  // namespace engine::media
