#pragma once
// The drawing interface the node tree draws through. The core only defines it; the SDL backend
// implements it, and NullDrawContext lets headless code visit trees without drawing anything.
#include <cstddef>
#include <cstdint>

#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

class Ref;

/// How a primitive is blended with what is already drawn.
enum class BlendMode {
  Alpha,     ///< ordinary "source over" with straight alpha
  Additive,  ///< source colour times its alpha added (glows, particles)
};

/// One corner of a triangle: position in world design units, texture coordinate (0..1, v down
/// from the top of the texture), and a colour that multiplies the texel (or is the colour itself
/// without a texture).
struct Vertex {
  Vec2 position;
  Vec2 uv;
  Color4B color;
};

/// Abstract drawing target. All positions are world design units (origin bottom left, y up);
/// only the implementation converts to pixels. Textures are opaque `Ref` objects that the backend
/// defines; the core never looks inside them.
class DrawContext {
 public:
  virtual ~DrawContext() = default;

  /// Draws `count` vertices as a list of triangles (count a multiple of 3), textured with
  /// `texture` when it is not null.
  virtual void drawTriangles(Ref* texture, const Vertex* vertices, std::size_t count, BlendMode mode) = 0;
  /// Restricts drawing to `worldRect` intersected with the current clip, until the matching popClip.
  virtual void pushClip(const Rect& worldRect) = 0;
  /// Undoes the last pushClip.
  virtual void popClip() = 0;

  /// Draws a textured quad: `local` is the rectangle in node space, mapped by `toWorld`; `uv` is
  /// the source rectangle in texture coordinates (origin top left, 0..1). Default: two triangles.
  virtual void drawTexturedQuad(Ref* texture, const AffineTransform& toWorld, const Rect& local,
                                const Rect& uv, Color4B color, BlendMode mode = BlendMode::Alpha);
  /// Fills `local` (node space, mapped by `toWorld`) with a colour. Default: two untextured triangles.
  virtual void fillRect(const AffineTransform& toWorld, const Rect& local, Color4B color,
                        BlendMode mode = BlendMode::Alpha);
};

/// A context that draws nothing and counts what it was asked to draw (headless runs, tests).
class NullDrawContext : public DrawContext {
 public:
  void drawTriangles(Ref* texture, const Vertex* vertices, std::size_t count, BlendMode mode) override;
  void pushClip(const Rect& worldRect) override;
  void popClip() override;

  /// Triangles requested since construction or the last resetCounts.
  std::size_t triangles() const { return triangles_; }
  /// Calls of drawTriangles (one per quad or filled rectangle) since the last resetCounts.
  std::size_t drawCalls() const { return drawCalls_; }
  /// Current clip nesting depth.
  int clipDepth() const { return clipDepth_; }
  void resetCounts() { triangles_ = drawCalls_ = 0; }

 private:
  std::size_t triangles_ = 0;
  std::size_t drawCalls_ = 0;
  int clipDepth_ = 0;
};

}  // namespace engine
