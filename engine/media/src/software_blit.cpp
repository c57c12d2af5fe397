#include "software_blit.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::media {

namespace {

// x / 255 rounded down, exact for every x up to 65534 (255 * 255 is 65025).
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline uint32_t swapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

struct Modulation {
  uint32_t r, g, b, a;
};

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes (SSE2 is part of every x86-64); the plain loops below do
// what is left. Same arithmetic as the plain loops, lane for lane.
inline __m128i div255x8(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha (lane 3) in all four of its lanes.
inline __m128i alphaOf(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }
const __m128i kAlphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
const __m128i kColourBytes = _mm_set1_epi32(0x00FFFFFF);

// Destination pixels onto which `lo`/`hi` (premultiplied source, 16-bit lanes) are drawn.
template <BlitMode M>
inline __m128i blendOnto(__m128i q, __m128i lo, __m128i hi, __m128i alo, __m128i ahi) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  if constexpr (M == BlitMode::Blend) {
    __m128i dlo = _mm_unpacklo_epi8(q, zero), dhi = _mm_unpackhi_epi8(q, zero);
    dlo = _mm_add_epi16(lo, div255x8(_mm_mullo_epi16(dlo, _mm_sub_epi16(full, alo))));
    dhi = _mm_add_epi16(hi, div255x8(_mm_mullo_epi16(dhi, _mm_sub_epi16(full, ahi))));
    return _mm_packus_epi16(dlo, dhi);
  } else {
    return _mm_adds_epu8(q, _mm_and_si128(_mm_packus_epi16(lo, hi), kColourBytes));
  }
}

template <BlitMode M, bool Swap, bool Modulate>
int blendRowWide(uint32_t* __restrict d, const uint32_t* __restrict s, int n, Modulation m) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const auto r = static_cast<short>(m.r), g = static_cast<short>(m.g), b = static_cast<short>(m.b),
             a = static_cast<short>(m.a);
  const __m128i mod = _mm_setr_epi16(r, g, b, a, r, g, b, a);
  const __m128i lowByte = _mm_set1_epi32(0xFF), greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if constexpr (Swap) {
      p = _mm_or_si128(_mm_and_si128(p, greenAlpha),
                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), lowByte),
                                    _mm_slli_epi32(_mm_and_si128(p, lowByte), 16)));
    }
    __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
    if constexpr (Modulate) {
      lo = div255x8(_mm_mullo_epi16(lo, mod));
      hi = div255x8(_mm_mullo_epi16(hi, mod));
    }
    __m128i* out = reinterpret_cast<__m128i*>(d + i);
    if constexpr (M == BlitMode::Replace) {
      _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    } else {
      const __m128i alo = alphaOf(lo), ahi = alphaOf(hi);
      // Colour times alpha; the alpha lane times 255, i.e. kept.
      lo = div255x8(_mm_mullo_epi16(lo, _mm_or_si128(_mm_andnot_si128(kAlphaLanes, alo), _mm_and_si128(kAlphaLanes, full))));
      hi = div255x8(_mm_mullo_epi16(hi, _mm_or_si128(_mm_andnot_si128(kAlphaLanes, ahi), _mm_and_si128(kAlphaLanes, full))));
      _mm_storeu_si128(out, blendOnto<M>(_mm_loadu_si128(out), lo, hi, alo, ahi));
    }
  }
  return i;
}

template <BlitMode M>
int fillRowWide(uint32_t* __restrict d, int n, uint32_t color) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
  const __m128i a = alphaOf(c);
  const __m128i factor = _mm_or_si128(_mm_andnot_si128(kAlphaLanes, a), _mm_and_si128(kAlphaLanes, _mm_set1_epi16(255)));
  const __m128i premultiplied = div255x8(_mm_mullo_epi16(c, factor));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(d + i);
    _mm_storeu_si128(out, blendOnto<M>(_mm_loadu_si128(out), premultiplied, premultiplied, a, a));
  }
  return i;
}
#else
template <BlitMode M, bool Swap, bool Modulate>
int blendRowWide(uint32_t*, const uint32_t*, int, Modulation) {
  return 0;
}
template <BlitMode M>
int fillRowWide(uint32_t*, int, uint32_t) {
  return 0;
}
#endif

// One row: n source pixels onto n destination pixels.
template <BlitMode M, bool Swap, bool Modulate>
void blendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n, Modulation m) {
  for (int i = blendRowWide<M, Swap, Modulate>(d, s, n, m); i < n; ++i) {
    const uint32_t p = s[i];
    uint32_t r = p & 0xFFu, g = (p >> 8) & 0xFFu, b = (p >> 16) & 0xFFu, a = p >> 24;
    if constexpr (Swap) std::swap(r, b);
    if constexpr (Modulate) {
      r = div255(r * m.r), g = div255(g * m.g), b = div255(b * m.b), a = div255(a * m.a);
    }
    if constexpr (M == BlitMode::Replace) {
      d[i] = r | (g << 8) | (b << 16) | (a << 24);
    } else {
      r = div255(r * a), g = div255(g * a), b = div255(b * a);
      const uint32_t q = d[i];
      uint32_t dr = q & 0xFFu, dg = (q >> 8) & 0xFFu, db = (q >> 16) & 0xFFu, da = q >> 24;
      if constexpr (M == BlitMode::Blend) {
        const uint32_t keep = 255 - a;
        dr = r + div255(dr * keep), dg = g + div255(dg * keep), db = b + div255(db * keep);
        da = a + div255(da * keep);
      } else {
        dr = std::min(255u, dr + r), dg = std::min(255u, dg + g), db = std::min(255u, db + b);
      }
      d[i] = dr | (dg << 8) | (db << 16) | (da << 24);
    }
  }
}

using RowFn = void (*)(uint32_t*, const uint32_t*, int, Modulation);

template <BlitMode M>
RowFn pickRow(bool swap, bool modulate) {
  if (swap) return modulate ? blendRow<M, true, true> : blendRow<M, true, false>;
  return modulate ? blendRow<M, false, true> : blendRow<M, false, false>;
}

RowFn pickRow(BlitMode mode, bool swap, bool modulate) {
  switch (mode) {
    case BlitMode::Replace:
      return pickRow<BlitMode::Replace>(swap, modulate);
    case BlitMode::Blend:
      return pickRow<BlitMode::Blend>(swap, modulate);
    case BlitMode::Add:
      break;
  }
  return pickRow<BlitMode::Add>(swap, modulate);
}

template <BlitMode M>
void fillRow(uint32_t* __restrict d, int n, uint32_t color) {
  if constexpr (M == BlitMode::Replace) {
    std::fill(d, d + n, color);
  } else {
    const uint32_t a = color >> 24;
    const uint32_t r = div255((color & 0xFFu) * a), g = div255(((color >> 8) & 0xFFu) * a),
                   b = div255(((color >> 16) & 0xFFu) * a);
    const uint32_t keep = 255 - a;
    for (int i = fillRowWide<M>(d, n, color); i < n; ++i) {
      const uint32_t q = d[i];
      uint32_t dr = q & 0xFFu, dg = (q >> 8) & 0xFFu, db = (q >> 16) & 0xFFu, da = q >> 24;
      if constexpr (M == BlitMode::Blend) {
        dr = r + div255(dr * keep), dg = g + div255(dg * keep), db = b + div255(db * keep);
        da = a + div255(da * keep);
      } else {
        dr = std::min(255u, dr + r), dg = std::min(255u, dg + g), db = std::min(255u, db + b);
      }
      d[i] = dr | (dg << 8) | (db << 16) | (da << 24);
    }
  }
}

// The source index (0 .. source - 1) for destination index i of `dest`: the texel under the
// pixel's centre, mirrored when asked.
inline int sourceIndex(int i, int dest, int source, bool mirror) {
  const int t = source == dest ? i
                               : static_cast<int>((static_cast<int64_t>(2 * i + 1) * source) /
                                                  (2 * static_cast<int64_t>(dest)));
  return mirror ? source - 1 - t : t;
}

// The destination rectangle limited to the clip; false when nothing is left.
bool clipRect(const PixelClip& clip, int x, int y, int w, int h, PixelClip& out) {
  out.x0 = std::max(clip.x0, x);
  out.y0 = std::max(clip.y0, y);
  out.x1 = static_cast<int>(std::min<int64_t>(clip.x1, static_cast<int64_t>(x) + w));
  out.y1 = static_cast<int>(std::min<int64_t>(clip.y1, static_cast<int64_t>(y) + h));
  return out.x0 < out.x1 && out.y0 < out.y1;
}

// Rounding down and up of a / b for any signs (b != 0).
inline int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// A triangle in doubled pixel coordinates (pixel centres are odd), corners ordered so that the
// inside of every edge a -> b has cross(b - a, p - a) > 0. Pixels on an edge belong to it only
// when the edge is a top or a left one, so two triangles sharing an edge never both draw a pixel.
struct Edge {
  int64_t ax, ay, dx, dy;
  int64_t threshold;  // 0 on a top or left edge, else 1
  int64_t at(int64_t px, int64_t py) const { return dx * (py - ay) - dy * (px - ax); }
};

Edge edgeOf(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  const int64_t dx = bx - ax, dy = by - ay;
  const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
  return Edge{ax, ay, dx, dy, topLeft ? 0 : 1};
}

// Narrows [x0, x1] (pixel columns) to where the edge holds on the row whose centre is Y.
void narrowSpan(const Edge& e, int64_t Y, int64_t& x0, int64_t& x1) {
  // at(X, Y) = A * X + K with X = 2x + 1; inside when it is >= threshold.
  const int64_t A = -e.dy, K = e.dy * e.ax + e.dx * (Y - e.ay);
  // A * (2x + 1) >= need  <=>  2A * x >= need - A.
  const int64_t need = e.threshold - K;
  if (A > 0) {
    x0 = std::max(x0, ceilDiv(need - A, 2 * A));
  } else if (A < 0) {
    x1 = std::min(x1, floorDiv(need - A, 2 * A));
  } else if (need > 0) {
    x1 = x0 - 1;  // the row lies outside
  }
}

}  // namespace

void SoftwareBlitter::turnedQuad(const PixelTarget& dst, const PixelClip& clip, const PixelSource& src,
                                 const float x[4], const float y[4], const float u[4], const float v[4],
                                 uint32_t modulate, BlitMode mode) {
  int64_t px[4], py[4];
  int su[4], sv[4];
  for (int i = 0; i < 4; ++i) {
    // As SDL hands triangles to its rasteriser: whole pixels and whole texels, cut toward zero.
    px[i] = 2 * static_cast<int64_t>(x[i]);
    py[i] = 2 * static_cast<int64_t>(y[i]);
    su[i] = static_cast<int>(u[i] * static_cast<float>(src.width));
    sv[i] = static_cast<int>(v[i] * static_cast<float>(src.height));
  }
  Modulation m{modulate & 0xFFu, (modulate >> 8) & 0xFFu, (modulate >> 16) & 0xFFu, modulate >> 24};
  if (dst.swapRB) std::swap(m.r, m.b);
  const RowFn row = pickRow(mode, dst.swapRB, modulate != 0xFFFFFFFFu);
  static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& t : kTriangles) {
    const int o0 = t[0], o1 = t[1], o2 = t[2];
    int a = o0, b = o1, c = o2;
    int64_t area = (px[b] - px[a]) * (py[c] - py[a]) - (py[b] - py[a]) * (px[c] - px[a]);
    if (area == 0) continue;
    const bool swapped = area < 0;
    if (swapped) std::swap(b, c), area = -area;
    const Edge ab = edgeOf(px[a], py[a], px[b], py[b]), bc = edgeOf(px[b], py[b], px[c], py[c]),
               ca = edgeOf(px[c], py[c], px[a], py[a]);
    // The texel: the corners' texels weighted by the edge values opposite the first two corners
    // (in the triangle's own corner order), the third corner taking the rest of the area;
    // rounded down. Stepped exactly along a row as a quotient and a remainder, so no division
    // per pixel.
    // A triangle's texels end one short of its largest corner texel, as the rasteriser has it
    // (a picture's right and bottom edges are texture coordinate 1, one past the last texel);
    // a pixel takes a texel within what the corners span.
    int tu[3] = {su[o0], su[o1], su[o2]}, tv[3] = {sv[o0], sv[o1], sv[o2]};
    int umin = std::min({tu[0], tu[1], tu[2]}), umax = std::max({tu[0], tu[1], tu[2]});
    int vmin = std::min({tv[0], tv[1], tv[2]}), vmax = std::max({tv[0], tv[1], tv[2]});
    for (int k = 0; k < 3; ++k) {
      if (umax > umin && tu[k] == umax) --tu[k];
      if (vmax > vmin && tv[k] == vmax) --tv[k];
    }
    if (umax > umin) --umax;
    if (vmax > vmin) --vmax;
    umin = std::max(umin, 0), vmin = std::max(vmin, 0);
    umax = std::min(umax, src.width - 1), vmax = std::min(vmax, src.height - 1);
    if (umax < umin || vmax < vmin) continue;
    const Edge& opp0 = bc;
    const Edge& opp1 = swapped ? ab : ca;
    const int64_t du0 = tu[0] - tu[2], du1 = tu[1] - tu[2], dv0 = tv[0] - tv[2], dv1 = tv[1] - tv[2];
    const int64_t stepU = 2 * (-opp0.dy * du0 - opp1.dy * du1), stepV = 2 * (-opp0.dy * dv0 - opp1.dy * dv1);
    const int64_t stepUq = floorDiv(stepU, area), stepUr = stepU - stepUq * area;
    const int64_t stepVq = floorDiv(stepV, area), stepVr = stepV - stepVq * area;
    const int64_t top = std::max<int64_t>(clip.y0, floorDiv(std::min({py[a], py[b], py[c]}) - 1, 2));
    const int64_t bottom = std::min<int64_t>(clip.y1 - 1, ceilDiv(std::max({py[a], py[b], py[c]}) - 1, 2));
    for (int64_t yy = top; yy <= bottom; ++yy) {
      const int64_t Y = 2 * yy + 1;
      int64_t x0 = clip.x0, x1 = clip.x1 - 1;
      narrowSpan(ab, Y, x0, x1);
      narrowSpan(bc, Y, x0, x1);
      narrowSpan(ca, Y, x0, x1);
      if (x1 < x0) continue;
      const int n = static_cast<int>(x1 - x0 + 1);
      if (row_.size() < static_cast<std::size_t>(n)) row_.resize(n);
      const int64_t X = 2 * x0 + 1;
      const int64_t w0 = opp0.at(X, Y), w1 = opp1.at(X, Y);
      const int64_t nu = w0 * du0 + w1 * du1 + tu[2] * area, nv = w0 * dv0 + w1 * dv1 + tv[2] * area;
      int64_t uq = floorDiv(nu, area), ur = nu - uq * area;
      int64_t vq = floorDiv(nv, area), vr = nv - vq * area;
      for (int i = 0; i < n; ++i) {
        const int64_t texelU = std::clamp<int64_t>(uq, umin, umax), texelV = std::clamp<int64_t>(vq, vmin, vmax);
        row_[i] = src.pixels[texelV * src.pitchPixels + texelU];
        // Carries without branches: they come in no pattern a predictor could follow.
        ur += stepUr, vr += stepVr;
        const int64_t carryU = ur >= area, carryV = vr >= area;
        uq += stepUq + carryU, ur -= carryU * area;
        vq += stepVq + carryV, vr -= carryV * area;
      }
      row(dst.pixels + static_cast<std::ptrdiff_t>(yy) * dst.pitchPixels + x0, row_.data(), n, m);
    }
  }
}

void SoftwareBlitter::copy(const PixelTarget& dst, const PixelClip& clip, const PixelSource& src, int dx, int dy,
                           int dw, int dh, int sx, int sy, int sw, int sh, uint8_t flip, uint32_t modulate,
                           BlitMode mode) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > src.width ||
      sy + sh > src.height)
    return;
  PixelClip r;
  if (!clipRect(clip, dx, dy, dw, dh, r)) return;
  const int n = r.x1 - r.x0;
  const bool mirrorX = (flip & kBlitFlipX) != 0, mirrorY = (flip & kBlitFlipY) != 0;
  const bool contiguous = !mirrorX && sw == dw;
  if (!contiguous) {
    if (columns_.size() < static_cast<std::size_t>(n)) columns_.resize(n);
    if (row_.size() < static_cast<std::size_t>(n)) row_.resize(n);
    for (int x = 0; x < n; ++x) columns_[x] = sx + sourceIndex(r.x0 + x - dx, dw, sw, mirrorX);
  }
  Modulation m{modulate & 0xFFu, (modulate >> 8) & 0xFFu, (modulate >> 16) & 0xFFu, modulate >> 24};
  if (dst.swapRB) std::swap(m.r, m.b);
  const RowFn row = pickRow(mode, dst.swapRB, modulate != 0xFFFFFFFFu);
  int gathered = -1;  // the source row now in row_
  for (int y = r.y0; y < r.y1; ++y) {
    const int srcY = sy + sourceIndex(y - dy, dh, sh, mirrorY);
    const uint32_t* line = src.pixels + static_cast<std::ptrdiff_t>(srcY) * src.pitchPixels;
    uint32_t* out = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitchPixels + r.x0;
    if (contiguous) {
      row(out, line + sx + (r.x0 - dx), n, m);
      continue;
    }
    if (srcY != gathered) {
      for (int x = 0; x < n; ++x) row_[x] = line[columns_[x]];
      gathered = srcY;
    }
    row(out, row_.data(), n, m);
  }
}

void SoftwareBlitter::fill(const PixelTarget& dst, const PixelClip& clip, int x, int y, int w, int h,
                           uint32_t color, BlitMode mode) {
  PixelClip r;
  if (w <= 0 || h <= 0 || !clipRect(clip, x, y, w, h, r)) return;
  if (dst.swapRB) color = swapRedBlue(color);
  const int n = r.x1 - r.x0;
  for (int row = r.y0; row < r.y1; ++row) {
    uint32_t* out = dst.pixels + static_cast<std::ptrdiff_t>(row) * dst.pitchPixels + r.x0;
    switch (mode) {
      case BlitMode::Replace:
        fillRow<BlitMode::Replace>(out, n, color);
        break;
      case BlitMode::Blend:
        fillRow<BlitMode::Blend>(out, n, color);
        break;
      case BlitMode::Add:
        fillRow<BlitMode::Add>(out, n, color);
        break;
    }
  }
}

}  // namespace engine::media
