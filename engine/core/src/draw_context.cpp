/*
 * Turns textured quads and solid rectangles into triangles, so that both reach a backend through
 * drawTriangles, and supplies a context that counts calls instead of drawing.
 */
#include "engine/draw_context.h"

namespace engine {

void DrawContext::drawTexturedQuad(Ref* texture, const AffineTransform& toWorld, const Rect& local,
                                   const Rect& uv, Color4B color, BlendMode mode) {
  // uv origin is the texture's top left while node space has y up: the quad's top gets uv min y.
  Vertex bl{toWorld.apply({local.getMinX(), local.getMinY()}), {uv.getMinX(), uv.getMaxY()}, color};
  Vertex br{toWorld.apply({local.getMaxX(), local.getMinY()}), {uv.getMaxX(), uv.getMaxY()}, color};
  Vertex tl{toWorld.apply({local.getMinX(), local.getMaxY()}), {uv.getMinX(), uv.getMinY()}, color};
  Vertex tr{toWorld.apply({local.getMaxX(), local.getMaxY()}), {uv.getMaxX(), uv.getMinY()}, color};
  // Two triangles sharing the diagonal from bl to tr, wound the same way.
  Vertex v[6] = {bl, br, tr, bl, tr, tl};
  drawTriangles(texture, v, 6, mode);
}

void DrawContext::fillRect(const AffineTransform& toWorld, const Rect& local, Color4B color, BlendMode mode) {
  drawTexturedQuad(nullptr, toWorld, local, Rect(0, 0, 1, 1), color, mode);
}

void NullDrawContext::drawTriangles(Ref*, const Vertex*, std::size_t count, BlendMode) {
  // Six vertices count as two triangles; leftover vertices are ignored, but the call itself is
  // counted.
  triangles_ += count / 3;
  ++drawCalls_;
}

void NullDrawContext::pushClip(const Rect&) { ++clipDepth_; }

void NullDrawContext::popClip() {
  // An unmatched pop leaves the depth at 0.
  if (clipDepth_ > 0) --clipDepth_;
}

}  // namespace engine
