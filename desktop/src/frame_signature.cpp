#include "frame_signature.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop::detail {

namespace {
constexpr uint64_t kOffset = 1469598103934665603ULL;  // FNV-1a 64
constexpr uint64_t kPrime = 1099511628211ULL;
// Calls recorded per traversal before giving up on regions (a home frame makes ~100).
constexpr std::size_t kMaxCalls = 4096;
// Quads of a triangle list are recorded one by one: a batch of drifting foods is one call, but
// only the foods that moved need redrawing.
constexpr std::size_t kQuadVertices = 6;
// Pixels added around each changed rectangle: rasterisers may touch a pixel past the exact
// edges (rounding of scaled copies and of triangle edges).
constexpr int kMarginPixels = 2;
// Two changed rectangles are drawn as one when their union wastes at most this many pixels.
constexpr long long kMergeSlackPixels = 4096;

long long unionArea(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return static_cast<long long>(x1 - x0) * (y1 - y0);
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect clipTo(PixelRect r, const PixelRect& b) {
  const int x0 = std::max(r.x, b.x), y0 = std::max(r.y, b.y);
  const int x1 = std::min(r.x + r.w, b.x + b.w), y1 = std::min(r.y + r.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

int toInt(double v) {
  constexpr double kLimit = 1 << 28;  // far outside any output; keeps the casts defined
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
}  // namespace

FrameSignature::FrameSignature() {
  textures_.reserve(64);
  calls_.reserve(kMaxCalls);
  previousCalls_.reserve(kMaxCalls);
}

void FrameSignature::setPixelGrid(float scale, float originX, float originY, int subpixels) {
  scale_ = scale;
  originX_ = originX;
  originY_ = originY;
  subpixels_ = subpixels;
}

void FrameSignature::begin() {
  hash_ = kOffset;
  previous_.swap(textures_);  // keeps last frame's textures alive one traversal longer
  textures_.clear();
  previousCalls_.swap(calls_);
  calls_.clear();
  previousOverflow_ = overflow_;
  overflow_ = subpixels_ <= 0;
  previousGrid_ = grid_;
  grid_ = kOffset;
  if (subpixels_ > 0) {
    const double grid[4] = {scale_, originX_, originY_, static_cast<double>(subpixels_)};
    mixInto(grid_, grid, sizeof grid);
  }
}

void FrameSignature::mixInto(uint64_t& h, const void* data, std::size_t size) const {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kPrime;
  }
}

void FrameSignature::mix(const void* data, std::size_t size) { mixInto(hash_, data, size); }

void FrameSignature::record(uint64_t callHash, const PixelRect& pixels) {
  mix(&callHash, sizeof callHash);
  if (overflow_) return;
  if (calls_.size() == kMaxCalls) {
    overflow_ = true;
    return;
  }
  calls_.push_back(Call{callHash, pixels});
}

PixelRect FrameSignature::toPixels(float minX, float minY, float maxX, float maxY) const {
  const double x0 = originX_ + minX * scale_, x1 = originX_ + maxX * scale_;
  const double y0 = originY_ - maxY * scale_, y1 = originY_ - minY * scale_;
  const int ix0 = toInt(std::floor(x0)) - kMarginPixels, iy0 = toInt(std::floor(y0)) - kMarginPixels;
  const int ix1 = toInt(std::ceil(x1)) + kMarginPixels, iy1 = toInt(std::ceil(y1)) + kMarginPixels;
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void FrameSignature::drawTriangles(engine::Ref* texture, const engine::Vertex* vertices, std::size_t count,
                                   engine::BlendMode mode) {
  if (texture && (textures_.empty() || textures_.back().get() != texture)) textures_.emplace_back(texture);
  if (subpixels_ <= 0) {
    const char tag = 'T';
    mix(&tag, 1);
    mix(&texture, sizeof texture);
    mix(&mode, sizeof mode);
    mix(&count, sizeof count);
    for (std::size_t i = 0; i < count; ++i) {
      mix(&vertices[i].position, sizeof vertices[i].position);
      mix(&vertices[i].uv, sizeof vertices[i].uv);
      mix(&vertices[i].color, sizeof vertices[i].color);
    }
    return;
  }
  const std::size_t group = count % kQuadVertices == 0 ? kQuadVertices : count;
  const double g = subpixels_;
  for (std::size_t first = 0; first < count; first += group) {
    uint64_t h = kOffset;
    const char tag = 'T';
    mixInto(h, &tag, 1);
    mixInto(h, &texture, sizeof texture);
    mixInto(h, &mode, sizeof mode);
    mixInto(h, &group, sizeof group);
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (std::size_t i = first; i < first + group; ++i) {
      const engine::Vertex& v = vertices[i];
      // floor on the fine grid: two positions in one cell also truncate to one whole pixel, and
      // to one cell of any coarser power-of-two grid a rasteriser snaps to.
      const double cell[2] = {std::floor((originX_ + v.position.x * scale_) * g),
                              std::floor((originY_ - v.position.y * scale_) * g)};
      mixInto(h, cell, sizeof cell);
      mixInto(h, &v.uv, sizeof v.uv);
      mixInto(h, &v.color, sizeof v.color);
      minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
      minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    record(h, toPixels(minX, minY, maxX, maxY));
  }
}

void FrameSignature::pushClip(const engine::Rect& r) {
  if (subpixels_ <= 0) {
    const char tag = 'C';
    mix(&tag, 1);
    mix(&r, sizeof r);
    return;
  }
  uint64_t h = kOffset;
  const char tag = 'C';
  mixInto(h, &tag, 1);
  mixInto(h, &r, sizeof r);
  // A changed clip changes what is drawn anywhere inside the old or the new one.
  record(h, toPixels(r.origin.x, r.origin.y, r.getMaxX(), r.getMaxY()));
}

void FrameSignature::popClip() {
  const char tag = 'P';
  if (subpixels_ <= 0) {
    mix(&tag, 1);
    return;
  }
  uint64_t h = kOffset;
  mixInto(h, &tag, 1);
  record(h, PixelRect{});
}

bool FrameSignature::changedRegions(const PixelRect& bounds, std::size_t maxRects, double fullShare,
                                    std::vector<PixelRect>& out) const {
  out.clear();
  if (overflow_ || previousOverflow_ || grid_ != previousGrid_ || maxRects == 0) return false;
  const std::vector<Call>& now = calls_;
  const std::vector<Call>& before = previousCalls_;
  const std::size_t limit = std::max<std::size_t>(out.capacity(), maxRects);
  auto add = [&](const PixelRect& r) {
    const PixelRect c = clipTo(r, bounds);
    if (c.empty()) return true;
    if (out.size() == limit) return false;  // too scattered to be worth it
    out.push_back(c);
    return true;
  };
  auto addPair = [&](std::size_t a, std::size_t b) {
    return add(before[a].pixels) && add(now[b].pixels);
  };
  if (now.size() == before.size()) {
    // Calls in the same order: only those that differ changed their pixels.
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i].hash != before[i].hash && !addPair(i, i)) return false;
    }
  } else {
    // Calls came or went: everything between the common start and the common end.
    std::size_t head = 0;
    const std::size_t shorter = std::min(now.size(), before.size());
    while (head < shorter && now[head].hash == before[head].hash) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail].hash == before[before.size() - 1 - tail].hash) {
      ++tail;
    }
    for (std::size_t i = head; i < before.size() - tail; ++i) {
      if (!add(before[i].pixels)) return false;
    }
    for (std::size_t i = head; i < now.size() - tail; ++i) {
      if (!add(now[i].pixels)) return false;
    }
  }
  // Merge overlapping or nearly touching rectangles, then the cheapest pairs until few are left.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < out.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        if (unionArea(out[i], out[j]) <= out[i].area() + out[j].area() + kMergeSlackPixels) {
          out[i] = unite(out[i], out[j]);
          out[j] = out.back();
          out.pop_back();
          merged = true;
          break;
        }
      }
    }
  }
  while (out.size() > maxRects) {
    std::size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        const long long waste = unionArea(out[i], out[j]) - out[i].area() - out[j].area();
        if (waste < best) best = waste, bi = i, bj = j;
      }
    }
    out[bi] = unite(out[bi], out[bj]);
    out[bj] = out.back();
    out.pop_back();
  }
  long long area = 0;
  for (const PixelRect& r : out) area += r.area();
  return static_cast<double>(area) <= fullShare * static_cast<double>(bounds.area());
}

}  // namespace desktop::detail
