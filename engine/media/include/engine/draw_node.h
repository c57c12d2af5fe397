#pragma once
// Shapes drawn from triangles kept in node space.
#include <vector>

#include "engine/node.h"

namespace engine {

/// A colour with float channels 0..1 (not premultiplied).
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  /// To 8-bit channels (clamped, rounded).
  Color4B toColor4B() const;
};

/// Accumulates shapes until clear(). Shapes are in node space; the node's opacity and colour
/// multiply theirs. Content size stays 0 x 0 unless set.
class DrawNode : public Node {
 public:
  static DrawNode* create();
  /// A filled circle.
  void drawDot(Vec2 center, float radius, Color4F color);
  /// A line from `from` to `to`, `radius` wide on each side, with round ends.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  /// A filled rectangle between two opposite corners.
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  /// A rectangle outline, `radius` wide on each side of its edges.
  void drawRect(Vec2 origin, Vec2 destination, float radius, Color4F color);
  /// A convex polygon, filled with `fill` (alpha 0: not filled) and outlined `borderWidth` wide.
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border);
  /// Removes every shape.
  void clear() { vertices_.clear(); }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  /// Triangles held (tests).
  std::size_t triangleCount() const { return vertices_.size() / 3; }
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;

 private:
  void triangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  void fan(Vec2 center, float radius, float fromAngle, float sweep, Color4B color);
  std::vector<Vertex> vertices_;  // node space
  std::vector<Vertex> scratch_;   // world space, reused each frame
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
