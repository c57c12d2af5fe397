/*
 * Turns dots, thick segments, rectangles and polygons into flat-coloured triangles and draws them
 * all with one call. The shape methods reduce to triangle() and fan(), which append to vertices_
 * in the node's own coordinates, so shapes pile up in call order and later ones come later in the
 * list. draw() leaves vertices_ alone and writes the transformed, tinted copy to scratch_.
 */
#include "engine/draw_node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kArcSegments = 12;  // per half circle

uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

Color4B Color4F::toColor4B() const { return Color4B(channel(r), channel(g), channel(b), channel(a)); }

DrawNode* DrawNode::create() { return engine::create<DrawNode>(); }

void DrawNode::triangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  vertices_.push_back({a, {}, color});
  vertices_.push_back({b, {}, color});
  vertices_.push_back({c, {}, color});
}

void DrawNode::fan(Vec2 center, float radius, float fromAngle, float sweep, Color4B color) {
  // The step count follows the angle: a full dot gets 24 triangles, a half-circle cap 12, and a
  // tiny sweep still gets 2.
  int steps = std::max(2, static_cast<int>(std::ceil(kArcSegments * std::fabs(sweep) / kPi)));
  Vec2 prev = center + Vec2(std::cos(fromAngle), std::sin(fromAngle)) * radius;
  for (int i = 1; i <= steps; ++i) {
    float a = fromAngle + sweep * i / steps;
    Vec2 p = center + Vec2(std::cos(a), std::sin(a)) * radius;
    triangle(center, prev, p, color);
    prev = p;
  }
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  if (radius <= 0) return;
  fan(center, radius, 0, 2 * kPi, color.toColor4B());
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  if (radius <= 0) return;
  Vec2 d = to - from;
  float len = d.length();
  if (len <= 0) {
    drawDot(from, radius, color);
    return;
  }
  Color4B c = color.toColor4B();
  // The normal scaled to the radius: from (0, 0) to (10, 0) with radius 2 it is (0, 2), giving a
  // body from y -2 to 2.
  Vec2 n(-d.y / len * radius, d.x / len * radius);
  triangle(from + n, from - n, to - n, c);
  triangle(from + n, to - n, to + n, c);
  float angle = std::atan2(n.y, n.x);
  fan(from, radius, angle, kPi, c);      // the cap behind `from`
  fan(to, radius, angle + kPi, kPi, c);  // the cap beyond `to`
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4F color) {
  Color4B c = color.toColor4B();
  triangle(o, Vec2(d.x, o.y), d, c);
  triangle(o, d, Vec2(o.x, d.y), c);
}

void DrawNode::drawRect(Vec2 o, Vec2 d, float radius, Color4F color) {
  drawSegment(o, Vec2(d.x, o.y), radius, color);
  drawSegment(Vec2(d.x, o.y), d, radius, color);
  drawSegment(d, Vec2(o.x, d.y), radius, color);
  drawSegment(Vec2(o.x, d.y), o, radius, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
  if (points.size() < 2) return;
  if (fill.a > 0 && points.size() >= 3) {
    Color4B c = fill.toColor4B();
    // A fan around the first point, n - 2 triangles for n points; it matches the outline when the
    // polygon is convex.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], c);
  }
  if (borderWidth > 0 && border.a > 0) {
    for (std::size_t i = 0; i < points.size(); ++i)
      drawSegment(points[i], points[(i + 1) % points.size()], borderWidth, border);
  }
}

void DrawNode::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  if (vertices_.empty()) return;
  uint8_t op = getDisplayedOpacity();
  if (op == 0) return;
  Color3B tint = getDisplayedColor();
  scratch_.resize(vertices_.size());
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    const Vertex& v = vertices_[i];
    scratch_[i].position = toWorld.apply(v.position);
    scratch_[i].uv = v.uv;
    // Products are computed as int before the division: 200 tinted by 128 gives 100, and 255
    // changes nothing.
    scratch_[i].color = Color4B(
        static_cast<uint8_t>(v.color.r * tint.r / 255), static_cast<uint8_t>(v.color.g * tint.g / 255),
        static_cast<uint8_t>(v.color.b * tint.b / 255), static_cast<uint8_t>(v.color.a * op / 255));
  }
  ctx.drawTriangles(nullptr, scratch_.data(), scratch_.size(), blend_);
}

}  // namespace engine
