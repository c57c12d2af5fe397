/*
 * Computes overlaps and bounds of rectangles, and applies, inverts and chains 2D affine
 * transforms.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace engine {

Rect Rect::intersection(const Rect& r) const {
  float x0 = std::max(getMinX(), r.getMinX());
  float y0 = std::max(getMinY(), r.getMinY());
  float x1 = std::min(getMaxX(), r.getMaxX());
  float y1 = std::min(getMaxY(), r.getMaxY());
  // Rectangles that only share an edge count as not overlapping and give the default Rect.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// An empty rectangle is not skipped: its position still stretches the result.
Rect Rect::unionWith(const Rect& r) const {
  float x0 = std::min(getMinX(), r.getMinX());
  float y0 = std::min(getMinY(), r.getMinY());
  float x1 = std::max(getMaxX(), r.getMaxX());
  float y1 = std::max(getMaxY(), r.getMaxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

// The upright box around the four transformed corners; a unit square turned by 45 degrees gives a
// box about 1.41 wide.
Rect AffineTransform::applyRect(const Rect& r) const {
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane has no inverse; identity avoids dividing by zero.
  if (det == 0) return identity();
  float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

// The result applies i first, then o: with o scaling by 2 and i moving by 5 in x, tx is 10.
AffineTransform AffineTransform::concat(const AffineTransform& o, const AffineTransform& i) {
  AffineTransform r;
  r.a = o.a * i.a + o.c * i.b;
  r.b = o.b * i.a + o.d * i.b;
  r.c = o.a * i.c + o.c * i.d;
  r.d = o.b * i.c + o.d * i.d;
  r.tx = o.a * i.tx + o.c * i.ty + o.tx;
  r.ty = o.b * i.tx + o.d * i.ty + o.ty;
  return r;
}

}  // namespace engine
