#pragma once
// Points, sizes, rectangles and 2D affine transforms in design units (origin bottom left, y up).
#include <cmath>

namespace engine {

/// A point or a vector in design units.
struct Vec2 {
  float x = 0;
  float y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  /// Euclidean length.
  float length() const { return std::sqrt(x * x + y * y); }
  /// Distance to `o`.
  float distance(Vec2 o) const { return (*this - o).length(); }
};
/// The game's code says "point" for positions.
using Point = Vec2;

/// A width and a height in design units.
struct Size {
  float width = 0;
  float height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle: lower-left corner `origin` and `size` (both in design units).
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect&) const = default;
  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }
  /// True when `p` lies inside or on the edge.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  /// True when the two rectangles overlap (touching edges do not count).
  constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() <= r.getMinX() || r.getMaxX() <= getMinX() || getMaxY() <= r.getMinY() ||
             r.getMaxY() <= getMinY());
  }
  /// The overlap of both (an empty rectangle at the origin when they do not overlap).
  Rect intersection(const Rect& r) const;
  /// The smallest rectangle containing both.
  Rect unionWith(const Rect& r) const;
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  /// The identity.
  static constexpr AffineTransform identity() { return {}; }
  /// Applies the transform to a point.
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// Applies only the linear part (for directions and sizes).
  constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  /// The axis-aligned bounds of the transformed rectangle.
  Rect applyRect(const Rect& r) const;
  /// The inverse; the identity when the transform is singular (a zero scale).
  AffineTransform inverse() const;
  /// `outer * inner`: first this (inner), then `outer`. Used as parentToWorld.concat(nodeToParent)
  /// read right to left: `concat(outer, inner)` maps node space through parent to world.
  static AffineTransform concat(const AffineTransform& outer, const AffineTransform& inner);
  bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
